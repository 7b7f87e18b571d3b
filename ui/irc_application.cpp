#include "ui/irc_application.h"

#include <QIcon>

// The resources live in a static library: nothing there refers to them, so
// the linker would leave them out unless they are asked for by name.
static void LoadProgramResources() { Q_INIT_RESOURCE(resources); }

namespace zelko {

TIrcApplication::TIrcApplication(int& argc, char** argv) : QApplication(argc, argv) {
  LoadProgramResources();
  setApplicationName(kApplicationName);
  setApplicationDisplayName("Zelko Client for Windows");
  setWindowIcon(QIcon(":/icons/AMAINICON"));
  // The program ends when its frame closes, not when some last window does.
  setQuitOnLastWindowClosed(false);
}

}  // namespace zelko
