// The user's own messages when the server echoes them (echo-message): a
// typed message is shown once, from its echo, with the server's time and id;
// with labeled-response each carries a label, and a refusal the server
// labels with it (an error numeric, FAIL) marks it "not delivered". Without
// labels an error naming the target (404 and the like) marks the oldest
// message to it.
//
//   > @label=3 PRIVMSG #a :hi
//   < @label=3;msgid=Ab1;time=... :me!m@h PRIVMSG #a :hi      (shown: <me> hi)
//   < @label=4 :irc.test 404 me #a :Cannot send to channel     ([CLIENT] Not delivered: ...)
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"

namespace zelko {

inline constexpr std::string_view kNotDeliveredText = "[CLIENT] Not delivered: ";

// The server will echo this line: echo-message is on and the line is a
// PRIVMSG or NOTICE.
bool ServerEchoes(const CoreContext& context, std::string_view line);
// Sends such a line as the user's, labelled when labeled-response is on, and
// keeps it until its echo or refusal comes. The window it is told in is the
// connection's origin (the window it was typed in).
void SendEchoedMessage(CoreContext& context, std::string_view line);

// How a message of the user's shows: "<me> hi" in a channel, "<*me*>hi" to
// a person, "* me waves" for an action, "-> -me- hi" for a notice. Secrets
// of messages to services are masked.
std::string OwnMessageText(std::string_view ownNick, std::string_view command,
                           std::string_view target, std::string_view text);

// An own PRIVMSG or NOTICE from the server (its echo): shown once where it
// belongs, CTCP requests and replies not at all. False for any other line.
bool TakeOwnMessage(CoreContext& context, const IrcLine& line);

// A line that answers a pending message: an error with its label (or, without
// labels, an error about its target) marks it not delivered. Never consumes
// the line, which is shown as ever.
void NoticeRefusal(CoreContext& context, const IrcLine& line);

}  // namespace zelko
