// DCC Chat: offering and accepting chats, the lines typed in their windows,
// and the windows themselves.
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"
#include "core/dcc/entry.h"
#include "core/view.h"

namespace zelko {

// What the window of a DCC Chat is called: '+' and the nick.
inline constexpr char kDccChatMark = '+';

// `/dcc chat NICK`: accepts NICK's waiting offer, or offers a chat to NICK.
std::string StartDccChat(CoreContext& context, std::string_view nick);
// Accepts the peer's chat offer of the entry; the line to show.
std::string AcceptDccChat(CoreContext& context, DccEntry& entry);

// A line typed in the chat window of `nick` (an action for /me). Returns the
// echo to show there.
std::string SayInDccChat(CoreContext& context, std::string_view nick, std::string_view text,
                         bool action);
// The chat window of `nick` has closed: so does its chat.
void DccChatWindowClosed(CoreContext& context, std::string_view nick);

// The chat window of the nick; opened when `open` and missing.
ConversationView* DccChatWindow(CoreContext& context, std::string_view nick, bool open);
void SayInChatWindow(CoreContext& context, std::string_view nick, std::string_view text);

}  // namespace zelko
