// The application object "MDITest": the Qt application, its style and the
// frame as its main window.
#pragma once

#include <QApplication>

namespace zelko {

inline constexpr const char* kApplicationName = "MDITest";

class TIrcApplication : public QApplication {
  Q_OBJECT

 public:
  TIrcApplication(int& argc, char** argv);

 private:
  void UseDesktopWindowClass();
  void UseClassicLook(int argc, char** argv);
};

}  // namespace zelko
