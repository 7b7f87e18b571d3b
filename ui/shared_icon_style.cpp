#include "ui/shared_icon_style.h"

#include <QGuiApplication>
#include <QStyleOption>
#include <QWidget>

namespace zelko {

TSharedIconStyle::TSharedIconStyle(QStyle* base) : QProxyStyle(base) {}

// A standard icon depends on which one and, for arrows, on the direction of
// writing; nothing else of the widget asking.
QIcon TSharedIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                     const QWidget* widget) const {
  const Qt::LayoutDirection direction = option   ? option->direction
                                        : widget ? widget->layoutDirection()
                                                 : QGuiApplication::layoutDirection();
  const auto key = std::make_pair(icon, direction);
  const auto known = icons_.find(key);
  if (known != icons_.end()) return known->second;
  QIcon made = QProxyStyle::standardIcon(icon, option, widget);
  icons_.emplace(key, made);
  return made;
}

}  // namespace zelko
