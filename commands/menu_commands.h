// The menu and toolbar commands and the name list's double-click: each builds
// one command line, most from the answer of a one-field prompt, and hands it
// to the same machinery as typed text.
#pragma once

#include <string_view>

#include "core/command_id.h"

namespace zelko {

struct ClientContext;
class ConversationView;

// Runs the command in `window` when the window's kind has a handler for it
// (the server window's, which channel and query windows inherit unless their
// own table has the id); true when it had one, whatever the user answered.
bool HandleWindowCommand(ClientContext& context, ConversationView& window, CommandId id);
// The frame's handlers, for commands the active window did not handle; the
// frame's dialogs are owned by `active` (nullptr: the frame).
bool HandleFrameCommand(ClientContext& context, CommandId id, ConversationView* active = nullptr);
// The one way a command arrives, from a menu item, a toolbar button, an
// accelerator or the replay tool: the active window first, then the frame.
// `active` may be nullptr (no conversation window). False when no one handled it.
bool DeliverCommand(ClientContext& context, ConversationView* active, CommandId id);

// A command chosen from the name list's menu: delivered as DeliverCommand
// delivers it, with `answer` (the name, or what the command asks for the
// name) given to its prompt instead of asking.
bool DeliverCommandWithAnswer(ClientContext& context, ConversationView& window, CommandId id,
                              std::string_view answer);

// A query with `nick`: an open one comes forward, else one opens.
void QueryOrBringForward(ClientContext& context, ConversationView& window, std::string_view nick);

// A double-click in the window's name list: the server window joins the
// listed channel, a channel window opens a query with the nick (or brings
// an open one forward), a query window examines its partner.
void HandleNameListDoubleClick(ClientContext& context, ConversationView& window);

}  // namespace zelko
