// A peer's DCC requests: new offers, answers to this side's passive offers,
// the resume handshake, and the question box that asks about an offer.
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"
#include "core/dcc/entry.h"

namespace zelko {

// A CTCP DCC request that `nick` sent to the user.
void HandleDccRequest(CoreContext& context, std::string_view nick, std::string_view request);

// Accepts the peer's offer (a file as DccGetMode::AskIfExists); the line to show.
std::string AcceptDccOffer(CoreContext& context, DccEntry& entry);
// Asks the user about a new offer with the question box, unless one is open:
// then the offer waits as its line in the server window.
void AskAboutDccOffer(CoreContext& context, int id);

}  // namespace zelko
