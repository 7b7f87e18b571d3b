// The window tree: a dock beside the window area with each network, its
// server window, channels and queries under it, each entry with its
// activity mark ("* " new lines, "! " a line for the user) and the number
// of lines come since it was last looked at. Clicking an entry, or Enter on
// it, makes its window the active one (a network's entry: its server window).
#pragma once

#include <QDockWidget>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace zelko {

class NetworkList;
class TIrcWindow;

class TWindowTree : public QDockWidget {
  Q_OBJECT

 public:
  // `activate` makes a window the active one.
  TWindowTree(QWidget* parent, std::function<void(TIrcWindow&)> activate);

  // The entries as the networks and their windows are now; only what
  // changed is redrawn, so every tick may ask.
  void Sync(const NetworkList& networks, const TIrcWindow* active);
  QTreeWidget* Tree() const { return tree_; }
  // The entry of a window, for tests.
  QTreeWidgetItem* ItemOf(const TIrcWindow& window) const;

 private:
  void Chosen(QTreeWidgetItem* item);

  QTreeWidget* tree_;
  std::function<void(TIrcWindow&)> activate_;
  std::map<QTreeWidgetItem*, QPointer<TIrcWindow>> windows_;
};

}  // namespace zelko
