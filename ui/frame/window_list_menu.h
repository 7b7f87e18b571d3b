// The window list under "&Window": the first nine open windows, oldest
// first, the active one checked, and "More Windows..." for the complete
// list in a dialog; then the open windows that hold no conversation (DCC
// transfers, the channel list). Rebuilt whenever the menu opens. With several
// networks the windows are listed by network, each group under its network's name.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "core/command_id.h"

class QAction;
class QMdiArea;
class QMenu;
class QWidget;

namespace zelko {

class TConversationWindows;
class TIrcWindow;
class TTickLoop;

// The windows of one network, in the order they were opened.
struct WindowGroup {
  QString name;
  std::vector<TIrcWindow*> windows;
};

class TWindowListMenu : public QObject {
  Q_OBJECT

 public:
  // `deliver` carries out a command the list's items stand for.
  TWindowListMenu(QMenu& menu, const TConversationWindows& windows, QMdiArea& area, TTickLoop& loop,
                  std::function<void(CommandId)> deliver);

  // Where the groups come from; without it, one group of every window.
  void SetGroups(std::function<std::vector<WindowGroup>()> groups) { groups_ = std::move(groups); }
  void Rebuild();
  // Every window in the order the list numbers them.
  std::vector<TIrcWindow*> InListOrder() const;
  // The window the list showed at `position`, unless it has closed since.
  void ActivateListed(int position);
  // The complete list in the "Select Window" dialog over `parent`.
  void ShowCompleteList(QWidget& parent);
  // The menu bar is gone (the program ends): the items went with it.
  void Forget();

 private:
  void Clear();
  void AddToolWindows();
  std::vector<WindowGroup> Groups() const;

  QPointer<QMenu> menu_;
  const TConversationWindows& windows_;
  QMdiArea& area_;
  TTickLoop& loop_;
  std::function<void(CommandId)> deliver_;
  std::function<std::vector<WindowGroup>()> groups_;
  std::vector<QAction*> actions_;
  // The windows the list shows, by position, as it was last built.
  std::vector<QPointer<TIrcWindow>> listed_;
};

}  // namespace zelko
