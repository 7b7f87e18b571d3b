// The notify list (notify_nicks): the server watches the nicks with MONITOR
// where it offers it (005 MONITOR), else the client asks with ISON every 60
// seconds; "bob is online" and "bob went offline" show in the server window
// and in bob's query window when it is open.
//
//   > MONITOR + bob,carol          < :irc.test 730 me :bob!b@h      < :irc.test 731 me :carol
//   > ISON bob carol               < :irc.test 303 me :bob
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_context.h"

namespace zelko {

inline constexpr std::chrono::seconds kIsonPeriod{60};

// The session's watching starts (after the server told its features).
void StartNotify(CoreContext& context);
// A new connection: nobody is known online, nothing watches.
void ResetNotify(CoreContext& context);
// Every tick: the ISON poll when it is due.
void NotifyTick(CoreContext& context);
// 730, 731, 734, and the 303 of our own ISON: told in words. False for any other line.
bool TakeNotifyLine(CoreContext& context, const IrcLine& line);

// The list changed (/notify add, /notify del): the server hears of it.
void NotifyAdded(CoreContext& context, std::string_view nick);
void NotifyRemoved(CoreContext& context, std::string_view nick);
// The list is options.notifyNicks now, `before` it was (the Options dialog):
// the server hears of each nick added and removed.
void NotifyListChanged(CoreContext& context, const std::vector<std::string>& before);
// "bob (online), carol", or empty for an empty list.
std::string NotifyListText(const CoreContext& context);

}  // namespace zelko
