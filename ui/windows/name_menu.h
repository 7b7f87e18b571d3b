// The menu of a name in a channel's or query's name list (right click):
// Query, Whois, Op, Deop, Kick, Ban, Ignore and CTCP Version, each carried
// out by the command its toolbar button or menu item stands for, with the
// name as the answer its prompt would ask for.
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_id.h"
#include "core/view.h"

class QMenu;

namespace zelko {

struct ClientContext;
class TIrcWindow;

struct NameMenuItem {
  std::string_view label;
  CommandId command;        // CommandId::QueryToUser: a query opens or comes forward
  std::string_view answer;  // what the prompt is given; %n is the nick
  bool inChannelsOnly;
};

// The items a window of that kind offers, in menu order.
std::vector<const NameMenuItem*> NameMenuItems(WindowKind kind);

// Runs the item for `nick` in `window`.
void RunNameMenuItem(ClientContext& context, TIrcWindow& window, const NameMenuItem& item,
                     std::string_view nick);

// Fills `menu` for the selected name of `window`; nothing for the server
// window (its list holds channels) or no selection.
void FillNameMenu(QMenu& menu, ClientContext& context, TIrcWindow& window);

}  // namespace zelko
