// CTCP inside PRIVMSG and NOTICE: recognition at its four places, ACTION
// display, and the answers to VERSION, USERINFO, TIME, PING, ECHO, CLIENTINFO.
#pragma once

#include <string>
#include <string_view>

namespace zelko {

struct Interpretation;

// Opens and closes a CTCP request or reply inside a message text.
inline constexpr char CtcpDelimiter = '\x01';

// The text both begins and ends with CtcpDelimiter.
bool IsCtcpFramed(std::string_view text);
// The text without its first and last byte (whatever they are).
std::string_view WithoutEnds(std::string_view text);

// A private PRIVMSG whose text is framed: ACTION or a request. Stops.
void CtcpToUser(Interpretation& it);
// A PRIVMSG to anything else: ACTION in the channel (goes on), or a request
// (stops). Does nothing when the text does not start with the delimiter.
void CtcpToOthers(Interpretation& it);
// A NOTICE to the user whose text is framed: a CTCP reply, shown.
void CtcpReplyToUser(Interpretation& it);
// A server notice whose text starts with the delimiter. Stops.
void CtcpServerNotice(Interpretation& it, std::string_view notice);

// Shows "[sender-CTCP] request", answers the request when its keyword is in
// the reply table, and stops.
void HandleCtcpRequest(Interpretation& it, std::string_view request);

}  // namespace zelko
