/*
 * Keeps a tray icon and its menu in step with the frame. A click on the icon and the menu's first
 * item both end in ToggleFrame, while the away and exit items call the functions handed in, if
 * set. The unread mark is a flag that picks one of two icons prepared in the constructor, so it
 * can be set before a tray icon exists; bringing the frame forward through ToggleFrame clears it.
 */
#include "ui/frame/tray_icon.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QWidget>

#include "ui/program_pictures.h"

namespace zelko {

QIcon MarkedIcon(const QIcon& plain) {
  QIcon marked;
  for (const int size : {16, 22, 24, 32, 48, 64}) {
    QPixmap picture = plain.pixmap(size, size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot takes half the picture, in the top right corner: at size 16 it starts at x = 8 and
    // is 7 wide with an outline of 1, at size 32 it starts at x = 16 and is 15 wide with an
    // outline of 2.
    const int dot = std::max(6, size / 2);
    painter.setPen(QPen(Qt::white, std::max(1, size / 16)));
    painter.setBrush(QColor(220, 0, 0));
    painter.drawEllipse(size - dot, 0, dot - 1, dot - 1);
    painter.end();
    marked.addPixmap(picture);
  }
  return marked;
}

TTrayIcon::TTrayIcon(QWidget& frame, Actions actions)
    : QObject(&frame), frame_(frame), actions_(std::move(actions)), plain_(ProgramIcon()),
      markedIcon_(MarkedIcon(plain_)) {
  menu_ = new QMenu(&frame_);
  menu_->setObjectName("TrayMenu");
  showHide_ = menu_->addAction(QString(), this, &TTrayIcon::ToggleFrame);
  menu_->addSeparator();
  menu_->addAction(tr("Set &away"), this, [this] {
    if (actions_.setAway) actions_.setAway();
  });
  menu_->addAction(tr("&Back (clear away)"), this, [this] {
    if (actions_.clearAway) actions_.clearAway();
  });
  menu_->addSeparator();
  menu_->addAction(tr("E&xit"), this, [this] {
    if (actions_.exit) actions_.exit();
  });
  // The frame can be hidden or minimised without ToggleFrame, so the first item's text is worked
  // out again at each opening.
  connect(menu_, &QMenu::aboutToShow, this, &TTrayIcon::UpdateMenu);
  UpdateMenu();
}

TTrayIcon::~TTrayIcon() = default;

// The icon is made the first time it is wanted and later only hidden and shown, so it keeps its
// menu and follows the mark even while hidden.
void TTrayIcon::SetWanted(bool wanted) {
  if (!wanted || !QSystemTrayIcon::isSystemTrayAvailable()) {
    if (icon_) icon_->hide();
    return;
  }
  if (!icon_) {
    icon_ = new QSystemTrayIcon(CurrentIcon(), this);
    icon_->setToolTip(frame_.windowTitle());
    icon_->setContextMenu(menu_);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              if (reason == QSystemTrayIcon::Trigger) ToggleFrame();
            });
  }
  icon_->show();
}

bool TTrayIcon::Shown() const { return icon_ && icon_->isVisible(); }

QIcon TTrayIcon::CurrentIcon() const { return marked_ ? markedIcon_ : plain_; }

void TTrayIcon::MarkUnread() {
  if (marked_) return;
  marked_ = true;
  if (icon_) icon_->setIcon(CurrentIcon());
}

void TTrayIcon::ClearMark() {
  if (!marked_) return;
  marked_ = false;
  if (icon_) icon_->setIcon(CurrentIcon());
}

// A hidden or minimised frame comes forward; one in view goes to the tray.
void TTrayIcon::ToggleFrame() {
  if (frame_.isVisible() && !frame_.isMinimized()) {
    frame_.hide();
  } else {
    frame_.showNormal();
    frame_.raise();
    frame_.activateWindow();
    ClearMark();
  }
  UpdateMenu();
}

void TTrayIcon::UpdateMenu() {
  const bool inView = frame_.isVisible() && !frame_.isMinimized();
  showHide_->setText(inView ? tr("&Hide the window") : tr("&Show the window"));
  if (icon_) icon_->setToolTip(frame_.windowTitle());
}

}  // namespace zelko
