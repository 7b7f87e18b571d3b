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

void TSharedIconStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const {
  const auto* title = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
  if (control != CC_TitleBar || !title || !widget) {
    return QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
  QStyleOptionTitleBar now = *title;
  const QPalette& colours = widget->palette();
  // The window area's own rule: the active title in the highlight colour,
  // the others in the dark one.
  now.palette = colours;
  now.palette.setColor(QPalette::Active, QPalette::Base,
                       colours.color(QPalette::Active, QPalette::Highlight));
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::Base}) {
    now.palette.setColor(QPalette::Inactive, role,
                         colours.color(QPalette::Inactive, QPalette::Dark));
  }
  now.palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                       colours.color(QPalette::Inactive, QPalette::Window));
  now.palette.setCurrentColorGroup(title->palette.currentColorGroup());
  QProxyStyle::drawComplexControl(control, &now, painter, widget);
}

}  // namespace zelko
