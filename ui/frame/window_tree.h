// The window tree: a dock beside the window area with each network, its
// server window, channels and queries under it, each entry with its
// activity mark ("* " new lines, "! " a line for the user) and the number
// of lines come since it was last looked at. Clicking an entry, or Enter on
// it, makes its window the active one (a network's entry: its server window).
// A network's DCC transfers and channel list windows, while open, follow its
// conversation windows.
#pragma once

#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

class QMdiSubWindow;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelko {

class CoreContext;
class NetworkList;
class TIrcWindow;

class TWindowTree : public QDockWidget {
  Q_OBJECT

 public:
  // A network's windows beside its conversations (those open now).
  using OtherWindows = std::function<std::vector<QMdiSubWindow*>(const CoreContext&)>;
  // `activate` makes a window the active one, `others` tells a network's other windows.
  TWindowTree(QWidget* parent, std::function<void(QMdiSubWindow&)> activate, OtherWindows others);

  // The entries as the networks and their windows are now; only what
  // changed is redrawn, so every tick may ask.
  void Sync(const NetworkList& networks, const TIrcWindow* active);
  QTreeWidget* Tree() const { return tree_; }
  // The entry of a window, for tests.
  QTreeWidgetItem* ItemOf(const QMdiSubWindow& window) const;

 private:
  void Chosen(QTreeWidgetItem* item);

  QTreeWidget* tree_;
  std::function<void(QMdiSubWindow&)> activate_;
  OtherWindows others_;
  std::map<QTreeWidgetItem*, QPointer<TIrcWindow>> windows_;
  std::map<QTreeWidgetItem*, QPointer<QMdiSubWindow>> otherWindows_;
};

}  // namespace zelko
