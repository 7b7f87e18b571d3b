/*
 * Fills a menu with numbered window items each time it is about to open, and remembers which
 * window stood at which number. Choosing a numbered item does not activate the window directly: it
 * hands a command to deliver_, and ActivateListed turns a position back into a window through
 * listed_, the snapshot of the last Rebuild. InListOrder and ShowCompleteList ask Groups afresh
 * instead and are not cut at the menu's limit. Windows are held by QPointer, since they may go
 * between listing and choosing.
 */
#include "ui/frame/window_list_menu.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>

#include "ui/frame/tick_loop.h"
#include "ui/windows/conversation_windows.h"
#include "ui/windows/irc_window.h"

namespace zelko {

TWindowListMenu::TWindowListMenu(QMenu& menu, const TConversationWindows& windows, QMdiArea& area,
                                 TTickLoop& loop, std::function<void(CommandId)> deliver)
    : QObject(&menu), menu_(&menu), windows_(windows), area_(area), loop_(loop),
      deliver_(std::move(deliver)) {
  connect(&menu, &QMenu::aboutToShow, this, &TWindowListMenu::Rebuild);
}

// Takes out only the items this class added; the menu's other entries stay. The actions are
// destroyed later, not at once, so one whose signal is still being handled stays valid until
// control is back in the event loop.
void TWindowListMenu::Clear() {
  for (QAction* action : actions_) {
    if (menu_) menu_->removeAction(action);
    action->deleteLater();
  }
  actions_.clear();
  listed_.clear();
}

// Drops the pointers without following them: Clear would call deleteLater on actions already
// destroyed with their menu.
void TWindowListMenu::Forget() {
  actions_.clear();
  listed_.clear();
}

std::vector<WindowGroup> TWindowListMenu::Groups() const {
  if (groups_) return groups_();
  return {WindowGroup{QString(), windows_.Live()}};
}

std::vector<TIrcWindow*> TWindowListMenu::InListOrder() const {
  std::vector<TIrcWindow*> windows;
  for (const WindowGroup& group : Groups()) {
    windows.insert(windows.end(), group.windows.begin(), group.windows.end());
  }
  return windows;
}

void TWindowListMenu::Rebuild() {
  Clear();
  if (!menu_) return;
  const std::vector<WindowGroup> groups = Groups();
  std::size_t count = 0;
  for (const WindowGroup& group : groups) count += group.windows.size();
  if (count == 0) return;
  actions_.push_back(menu_->addSeparator());
  const TIrcWindow* active = windows_.Active();
  int k = 0;
  for (const WindowGroup& group : groups) {
    // The numbering runs on across the groups. With nine places and groups of 6, 5 and 2 windows,
    // the first gets 1 to 6, the second 7 to 9, and the loop ends here before the third can add a
    // heading with nothing under it; the total of 13 then brings the item for the complete list.
    if (k >= kListedWindows) break;
    if (groups.size() > 1 && !group.windows.empty())
      actions_.push_back(menu_->addSection(group.name));
    for (TIrcWindow* window : group.windows) {
      if (k >= kListedWindows) break;
      QAction* action = menu_->addAction(QString("&%1 %2").arg(k + 1).arg(window->windowTitle()));
      // Commands and listed_ count from 0, the label from 1: the item labelled 3 carries the
      // command for k = 2, and its window is listed_[2].
      const CommandId command = ListedWindowCommand(k);
      action->setData(CommandNumber(command));
      action->setCheckable(true);
      action->setChecked(window == active);
      connect(action, &QAction::triggered, this, [this, command] { deliver_(command); });
      actions_.push_back(action);
      listed_.emplace_back(window);
      ++k;
    }
  }
  if (count > static_cast<std::size_t>(kListedWindows)) {
    QAction* more = menu_->addAction(tr("&More Windows..."));
    more->setData(CommandNumber(CommandId::MoreWindows));
    connect(more, &QAction::triggered, this, [this] { deliver_(CommandId::MoreWindows); });
    actions_.push_back(more);
  }
  AddToolWindows();
}

// The windows that are no conversation (the DCC transfers, the channel
// list): listed by title after the conversations, while open.
void TWindowListMenu::AddToolWindows() {
  for (QMdiSubWindow* sub : area_.subWindowList()) {
    if (qobject_cast<TIrcWindow*>(sub) || !sub->isVisible()) continue;
    QAction* action = menu_->addAction(sub->windowTitle());
    action->setCheckable(true);
    action->setChecked(sub == area_.activeSubWindow());
    // The window may be destroyed before its item is chosen, so the lambda holds a QPointer and
    // then does nothing.
    connect(action, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(sub)] {
      if (window) area_.setActiveSubWindow(window);
    });
    actions_.push_back(action);
  }
}

// Goes by what the user saw: a window opened or closed since the last Rebuild does not shift the
// positions. A position out of range, or one whose window has gone, is ignored.
void TWindowListMenu::ActivateListed(int position) {
  if (position < 0 || position >= static_cast<int>(listed_.size())) return;
  TIrcWindow* window = listed_[static_cast<std::size_t>(position)];
  if (window && !window->IsClosed()) area_.setActiveSubWindow(window);
}

void TWindowListMenu::ShowCompleteList(QWidget& parent) {
  QDialog dialog(&parent);
  dialog.setWindowTitle(tr("Select Window"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  // Runs parallel to the rows of the list, so a row number is also an index here; both must be
  // filled in the same step.
  std::vector<QPointer<TIrcWindow>> windows;
  const TIrcWindow* active = windows_.Active();
  for (const WindowGroup& group : Groups()) {
    for (TIrcWindow* window : group.windows) {
      list->addItem(window->windowTitle());
      windows.emplace_back(window);
      if (window == active) list->setCurrentRow(list->count() - 1);
    }
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  // An empty answer from RunModal also differs from Accepted and ends here. Ticks go on while the
  // dialog is open, so the chosen window may have closed by then and is checked again below.
  if (loop_.RunModal(dialog, nullptr) != QDialog::Accepted) return;
  const int row = list->currentRow();
  if (row < 0 || row >= static_cast<int>(windows.size())) return;
  if (TIrcWindow* chosen = windows[static_cast<std::size_t>(row)]; chosen && !chosen->IsClosed()) {
    area_.setActiveSubWindow(chosen);
  }
}

}  // namespace zelko
