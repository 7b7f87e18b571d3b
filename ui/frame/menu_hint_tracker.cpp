#include "ui/frame/menu_hint_tracker.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

#include "ui/display/menu_hints.h"
#include "ui/text_codec.h"

namespace zelko {

CommandId CommandOf(const QAction* action) {
  if (!action || action->isSeparator()) return CommandId::None;
  return CommandWithNumber(action->data().toInt()).value_or(CommandId::None);
}

TMenuHintTracker::TMenuHintTracker(QMenuBar& bar, std::function<void(const QString&)> show)
    : QObject(&bar), bar_(bar), show_(std::move(show)) {
  connect(&bar_, &QMenuBar::hovered, this, [this](QAction* action) {
    if (action && action->menu()) PopupHighlighted(bar_.actions().indexOf(action));
  });
  bar_.installEventFilter(this);
}

void TMenuHintTracker::Watch(QMenu& menu) {
  menu.installEventFilter(this);
  connect(&menu, &QMenu::hovered, this,
          [this](QAction* action) { MenuHighlighted(CommandOf(action)); });
  connect(&menu, &QMenu::aboutToHide, this, [this] {
    // A menu closes also when the next popup of the bar opens: only when
    // none is open any more does the idle text return.
    QTimer::singleShot(0, this, [this] {
      if (!bar_.activeAction()) MenuHighlighted(CommandId::None);
    });
  });
}

void TMenuHintTracker::MenuHighlighted(CommandId command) {
  if (const std::optional<std::string_view> hint = HintForMenuItem(command)) {
    show_(DecodeForDisplay(*hint));
  }
}

void TMenuHintTracker::PopupHighlighted(int popupPosition) {
  if (const std::optional<std::string_view> hint = HintForPopup(popupPosition)) {
    show_(DecodeForDisplay(*hint));
  }
}

bool TMenuHintTracker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &bar_ && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    // Escape from a menu leaves the bar in keyboard use with a title lit;
    // when the focus then goes elsewhere no menu is in use any more.
    QTimer::singleShot(0, this, [this] {
      if (!bar_.activeAction() && !QApplication::activePopupWidget()) {
        MenuHighlighted(CommandId::None);
      }
    });
    return QObject::eventFilter(watched, event);
  }
  if (event->type() != QEvent::MouseMove) return QObject::eventFilter(watched, event);
  const auto* move = static_cast<QMouseEvent*>(event);
  if (watched == &bar_ && !(move->buttons() & Qt::LeftButton) &&
      !QApplication::activePopupWidget() && !bar_.hasFocus()) {
    // The mouse merely passing over the bar, no menu open: the bar may light
    // up its title, but the menus are not in use, so no hint is shown (it
    // would stay, as no closing menu brings the idle text back).
    const QSignalBlocker quiet(&bar_);
    static_cast<QObject&>(bar_).event(event);
    return true;
  }
  if (auto* menu = qobject_cast<QMenu*>(watched)) {
    // Every item under the mouse counts, grayed ones and separators too.
    MenuHighlighted(CommandOf(menu->actionAt(move->position().toPoint())));
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zelko
