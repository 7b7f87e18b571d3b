// The frame's icon in the desktop's tray: marked while a highlight or a
// private message waits unread; a click shows or hides the frame, and its
// menu shows or hides the frame, sets or clears away, and exits. Shown
// only where the desktop has a tray.
#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace zelko {

class TTrayIcon : public QObject {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> setAway, clearAway, exit;
  };
  // Shows and hides `frame`, which it outlives not.
  TTrayIcon(QWidget& frame, Actions actions);
  ~TTrayIcon() override;

  // On or off as the `tray` setting says; on only where the desktop has a tray.
  void SetWanted(bool wanted);
  bool Shown() const;
  // A line calls for the user: marked until they come back to the frame.
  void MarkUnread();
  void ClearMark();
  bool Marked() const { return marked_; }
  void ToggleFrame();
  QMenu* Menu() const { return menu_; }
  QIcon CurrentIcon() const;

 private:
  void UpdateMenu();

  QWidget& frame_;
  Actions actions_;
  QSystemTrayIcon* icon_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* showHide_ = nullptr;
  QIcon plain_, markedIcon_;
  bool marked_ = false;
};

// The program's icon with the mark of a message waiting: a red dot.
QIcon MarkedIcon(const QIcon& plain);

}  // namespace zelko
