// DCC from outside the module: ending a chat or transfer by its kind and
// nick, or by its id. Each part has its own header: offers.h (what a peer's
// requests do), chat.h, send.h, get.h, listing.h (/dcc list and the
// transfers window), tick.h (moving every chat and transfer on).
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"
#include "core/dcc/entry.h"

namespace zelko {

// `/dcc close chat|send|get NICK`.
std::string CloseDcc(CoreContext& context, DccKind kind, std::string_view nick);
// Ends a transfer that the user cancels in the transfers window.
void CancelDccTransfer(CoreContext& context, int id);

}  // namespace zelko
