// The status-line hints of the menu bar: the hint of the popup title or
// item under the mouse while the menus are in use, and the idle text again
// once the last menu has closed. What each one says is in ui/display/menu_hints.h.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "core/command_id.h"

class QAction;
class QMenu;
class QMenuBar;

namespace zelko {

class TMenuHintTracker : public QObject {
  Q_OBJECT

 public:
  // `show` puts a text on the status line.
  TMenuHintTracker(QMenuBar& bar, std::function<void(const QString&)> show);

  // Follows one popup of the bar.
  void Watch(QMenu& menu);
  // An item's command (None for a separator or a closed menu), or a popup
  // title of the bar by its position.
  void MenuHighlighted(CommandId command);
  void PopupHighlighted(int popupPosition);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMenuBar& bar_;
  std::function<void(const QString&)> show_;
};

// The command a menu action stands for; None for a separator or no action.
CommandId CommandOf(const QAction* action);

}  // namespace zelko
