// The menu and toolbar commands and the name list's double-click: each builds
// one command line, most from the answer of a one-field prompt, and hands it
// to the same machinery as typed text.
#pragma once

#include <string_view>

namespace zelko {

struct ClientContext;
class ConversationView;

// The command ids the handlers know, shared with the menus and toolbars.
namespace command_id {
inline constexpr int kJoinChannel = 106;
inline constexpr int kQueryToUser = 107;
inline constexpr int kDccSend = 108;
inline constexpr int kDccChat = 109;
inline constexpr int kCtcpQuery = 110;
inline constexpr int kExamineUser = 121;
inline constexpr int kIgnoreUser = 122;
inline constexpr int kUnignoreUser = 124;
inline constexpr int kListChannels = 130;
}  // namespace command_id

inline constexpr std::string_view kDccUnavailableText = "DCC is not available in this version";

// Runs command `id` in `window` when the window's kind has a handler for it
// (the server window's, which channel and query windows inherit unless their
// own table has the id); true when it had one, whatever the user answered.
bool HandleWindowCommand(ClientContext& context, ConversationView& window, int id);
// The frame's handlers, for ids the active window did not handle.
bool HandleFrameCommand(ClientContext& context, int id);
// A menu choice or toolbar button: the active window first, then the frame.
// `active` may be nullptr (no conversation window). False when no one handled it.
bool DeliverCommand(ClientContext& context, ConversationView* active, int id);

// A double-click in the window's name list: the server window joins the
// listed channel, a channel window opens a query with the nick, a query
// window examines its partner.
void HandleNameListDoubleClick(ClientContext& context, ConversationView& window);

}  // namespace zelko
