/*
 * Turns the name selected in a window into a menu of commands on that nick. A constant table holds
 * the entries; they are filtered by window kind, each one left becomes a menu action, and a
 * triggered action passes its table row and nick on to be run, as a query or as a command with its
 * answer filled in.
 */
#include "ui/windows/name_menu.h"

#include <QMenu>
#include <QPointer>
#include <array>
#include <vector>

#include "commands/client_context.h"
#include "commands/menu_commands.h"
#include "protocol/listed_nick.h"
#include "ui/text_codec.h"
#include "ui/windows/irc_window.h"

namespace zelko {

namespace {

constexpr std::array<NameMenuItem, 8> kNameMenu = {{
    {"&Query", CommandId::QueryToUser, "%n", true},
    {"&Whois", CommandId::ExamineUser, "%n", false},
    {"&Op", CommandId::Op, "%n", true},
    {"&Deop", CommandId::Deop, "%n", true},
    {"&Kick", CommandId::Kick, "%n", true},
    {"&Ban", CommandId::Ban, "%n", true},
    {"&Ignore", CommandId::IgnoreUser, "%n", false},
    {"CTCP &Version", CommandId::CtcpQuery, "%n VERSION", false},
}};

// The nick is copied without being scanned again, so a "%n" within it stays; "%n VERSION" for ann
// gives "ann VERSION".
std::string Answer(std::string_view pattern, std::string_view nick) {
  std::string answer;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (pattern.substr(k, 2) == "%n") {
      answer += nick;
      ++k;
    } else {
      answer += pattern[k];
    }
  }
  return answer;
}

}  // namespace

std::vector<const NameMenuItem*> NameMenuItems(WindowKind kind) {
  std::vector<const NameMenuItem*> items;
  if (kind == WindowKind::Server) return items;
  for (const NameMenuItem& item : kNameMenu) {
    // A query window keeps Whois, Ignore and CTCP Version. The pointers lead into the static
    // table, so actions can hold them.
    if (!item.inChannelsOnly || kind == WindowKind::Channel) items.push_back(&item);
  }
  return items;
}

void RunNameMenuItem(ClientContext& context, TIrcWindow& window, const NameMenuItem& item,
                     std::string_view nick) {
  if (window.IsClosed() || nick.empty()) return;
  TIrcWindow::Busy busy(window);
  if (item.command == CommandId::QueryToUser) {
    QueryOrBringForward(context, window, nick);
  } else {
    DeliverCommandWithAnswer(context, window, item.command, Answer(item.answer, nick));
  }
}

void FillNameMenu(QMenu& menu, ClientContext& context, TIrcWindow& window) {
  if (window.SelectedIndex() < 0) return;
  const std::string nick(ListedNick(window.SelectedName()));
  if (nick.empty()) return;
  // Turns null if the window is destroyed before an action fires. The nick is fixed here, whatever
  // is selected later; the context is held by reference and must outlive the menu.
  QPointer<TIrcWindow> owner(&window);
  for (const NameMenuItem* item : NameMenuItems(window.Kind())) {
    menu.addAction(
        QString::fromUtf8(item->label.data(), static_cast<qsizetype>(item->label.size())), &menu,
        [&context, owner, item, nick] {
          if (owner) RunNameMenuItem(context, *owner, *item, nick);
        });
  }
}

}  // namespace zelko
