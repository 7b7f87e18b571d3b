// The application object "MDITest": the Qt application, its style and the
// frame as its main window.
#pragma once

#include <QApplication>
#include <QPalette>
#include <optional>

#include "core/settings/options.h"

namespace zelko {

inline constexpr const char* kApplicationName = "MDITest";

class TIrcApplication : public QApplication {
  Q_OBJECT

 public:
  TIrcApplication(int& argc, char** argv);

  // Every window takes the theme's style and palette at once: classic (the
  // program's grey three-dimensional look, or the style the person asked
  // for), system (the desktop's style and colours, as found at start) or
  // dark.
  void UseTheme(Theme theme);
  std::optional<Theme> CurrentTheme() const { return theme_; }

 private:
  void UseDesktopWindowClass();

  bool styleAsked_ = false;
  QString desktopStyle_;
  QPalette desktopPalette_;
  std::optional<Theme> theme_;
};

}  // namespace zelko
