// What the client knows of the people in its channels beside their nicks:
// the facts the lines tell (away, account, user and host, real name) kept
// in the name lists, the words an open query reads of them, and the WHO
// with the account and away fields (WHOX) asked after joining a channel.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

#include "protocol/server_line.h"

namespace zelko {

struct CoreContext;

// A channel larger than this is not asked about: its replies would flood
// the connection for marks few people read.
inline constexpr std::size_t kWhoxMaxMembers = 300;
// A WHO the server never ends holds the next ones back no longer than this.
inline constexpr std::chrono::seconds kWhoxPatience{60};

// RoutePresence: every channel listing the person learns the facts; the
// text, if any, goes to the person's open query (or the server window).
void FollowPerson(CoreContext& context, const ServerLineResult& result);

// A query with `nick` opened as window entry k: its name list shows them
// as a channel that knows them does (greyed while away).
void ShowPartnerAsKnown(CoreContext& context, int k, std::string_view nick);

// RouteWindowIfOpen: the text goes to the target's open window, else the
// server window.
void ShowInWindowIfOpen(CoreContext& context, const ServerLineResult& result);

// The user joined the channel: once its names are in, one WHOX for it.
void AskAboutMembersLater(CoreContext& context, std::string_view channel);

// Every tick: the next WHOX when none is outstanding and its channel's names
// are in. One at a time, so that joining many channels never floods.
void AskAboutMembers(CoreContext& context);

}  // namespace zelko
