// The application's style with its standard icons made once: every
// conversation window's title bar and system menu asks the style for the
// same icons, and a plain style loads them afresh each time (every size of
// every picture), per window and per paint. A window's title bar takes its
// colours from the window's palette as it is now: the window area's windows
// keep those of the palette they were made with, and a theme changes them.
#pragma once

#include <QIcon>
#include <QProxyStyle>
#include <map>
#include <utility>

namespace zelko {

class TSharedIconStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // Takes ownership of `base`, whose look it keeps.
  explicit TSharedIconStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;

 private:
  mutable std::map<std::pair<StandardPixmap, Qt::LayoutDirection>, QIcon> icons_;
};

}  // namespace zelko
