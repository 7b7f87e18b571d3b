// The lines that tell of a person rather than of a channel: away and back,
// the account logged in to, a new user and host, a new real name, and the
// WHO and WHOIS replies that tell the same. Each fills the facts of its
// result; the name lists follow them, and an open query with the person
// reads the change in words (RoutePresence). Handlers of rows of the line
// table (protocol/line_table.cpp).
#pragma once

#include <string_view>

#include "protocol/interpretation.h"

namespace zelko {

// The WHO the client sends itself after joining a channel of a server with
// WHOX: token, channel, user, host, nick, flags, account, real name. Its
// replies carry the token, and the client shows none of them.
inline constexpr std::string_view kWhoxToken = "616";
inline constexpr std::string_view kWhoxFields = "%tcuhnfar,616";

void HandleAwayChange(Interpretation& it);    // AWAY
void HandleAccount(Interpretation& it);       // ACCOUNT
void HandleHostChange(Interpretation& it);    // CHGHOST
void HandleNameChange(Interpretation& it);    // SETNAME
void HandleWhoisAccount(Interpretation& it);  // 330
void HandleWhoxReply(Interpretation& it);     // 354

// account-tag: a channel message's tags name its sender's account, which the
// channel's list learns.
void NoteSenderAccount(Interpretation& it);

// The facts of a WHO reply's flags ("H", "G*@"): here or gone.
bool FlagsSayAway(std::string_view flags);

}  // namespace zelko
