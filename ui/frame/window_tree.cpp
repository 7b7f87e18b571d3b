/*
 * Mirrors the networks and their windows in a two-level tree. Sync walks the networks, writes each
 * row by its position and rebuilds the two maps from row to window; Chosen looks a clicked row up
 * in those maps and passes its window to activate_. Rows are reused for whatever window now stands
 * at their place, so a row means something only together with the maps of the latest Sync.
 */
#include "ui/frame/window_tree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "commands/network_list.h"
#include "ui/windows/irc_window.h"

namespace zelko {

namespace {

QString EntryText(const TIrcWindow& window) {
  QString text = ShownTitle(window.Title(), window.Activity());
  if (window.Unread() > 0) text += QString(" (%1)").arg(window.Unread());
  return text;
}

QString NetworkText(const NetworkList& networks, const Network& network) {
  const bool connected = network.context->session.connected;
  return QString::fromStdString(networks.ShownName(network)) +
         (connected ? QString() : QStringLiteral(" (not connected)"));
}

// Setting a text makes the view update even if it is the same, which would add up when Sync runs
// at every tick.
void SetTextIfChanged(QTreeWidgetItem& item, const QString& text) {
  if (item.text(0) != text) item.setText(0, text);
}

}  // namespace

TWindowTree::TWindowTree(QWidget* parent, std::function<void(QMdiSubWindow&)> activate,
                         OtherWindows others)
    : QDockWidget(QStringLiteral("Windows"), parent), tree_(new QTreeWidget(this)),
      activate_(std::move(activate)), others_(std::move(others)) {
  setObjectName("WindowTree");
  tree_->setObjectName("WindowTreeList");
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  setWidget(tree_);
  // A double click can reach Chosen through both signals, so choosing the same entry twice in a
  // row has to do no harm.
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Chosen(item); });
  connect(tree_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { Chosen(item); });
}

void TWindowTree::Chosen(QTreeWidgetItem* item) {
  if (!item) return;
  // A network's entry stands for its server window.
  if (!item->parent() && item->childCount() > 0) item = item->child(0);
  // A network's entry without children is in neither map, so choosing it does nothing. The
  // QPointers turn null if a window was destroyed after the last Sync.
  if (const auto other = otherWindows_.find(item); other != otherWindows_.end()) {
    if (other->second) activate_(*other->second);
    return;
  }
  const auto found = windows_.find(item);
  if (found == windows_.end() || !found->second || found->second->IsClosed()) return;
  activate_(*found->second);
}

// The maps lead from row to window, so this searches them in turn. The item found may be deleted
// or given to another window by the next Sync.
QTreeWidgetItem* TWindowTree::ItemOf(const QMdiSubWindow& window) const {
  for (const auto& [item, shown] : windows_) {
    if (shown == &window) return item;
  }
  for (const auto& [item, shown] : otherWindows_) {
    if (shown == &window) return item;
  }
  return nullptr;
}

void TWindowTree::Sync(const NetworkList& networks, const TIrcWindow* active) {
  std::map<QTreeWidgetItem*, QPointer<TIrcWindow>> kept;
  std::map<QTreeWidgetItem*, QPointer<QMdiSubWindow>> keptOthers;
  int row = 0;
  for (const auto& network : networks.All()) {
    if (network->removed) continue;
    QTreeWidgetItem* top = tree_->topLevelItem(row);
    if (!top) top = new QTreeWidgetItem(tree_);
    SetTextIfChanged(*top, NetworkText(networks, *network));
    const WindowTable& table = network->context->windows;
    int child = 0;
    // Table entries count from 1, rows from 0, and child moves on only for a window that is shown:
    // if entry 2 of 3 is closed, entry 1 takes row 0 and entry 3 takes row 1. The leftover third
    // row is deleted after the loops.
    for (int k = 1; k <= table.ConversationCount(); ++k) {
      auto* window = dynamic_cast<TIrcWindow*>(table.Entry(k).window);
      if (!window || window->IsClosed()) continue;
      QTreeWidgetItem* item = top->child(child);
      if (!item) item = new QTreeWidgetItem(top);
      SetTextIfChanged(*item, EntryText(*window));
      if (window == active && !item->isSelected()) tree_->setCurrentItem(item);
      kept[item] = window;
      ++child;
    }
    for (QMdiSubWindow* window :
         others_ ? others_(*network->context) : std::vector<QMdiSubWindow*>{}) {
      QTreeWidgetItem* item = top->child(child);
      if (!item) item = new QTreeWidgetItem(top);
      SetTextIfChanged(*item, window->windowTitle());
      keptOthers[item] = window;
      ++child;
    }
    while (top->childCount() > child) delete top->takeChild(child);
    if (!top->isExpanded() && child > 0) top->setExpanded(true);
    ++row;
  }
  while (tree_->topLevelItemCount() > row) delete tree_->takeTopLevelItem(row);
  // Replacing both maps whole also drops the keys of the rows deleted above, which must not be
  // looked up again.
  windows_ = std::move(kept);
  otherWindows_ = std::move(keptOthers);
}

}  // namespace zelko
