#include "ui/irc_application.h"

#include <QFont>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

#include "ui/program_pictures.h"
#include "ui/shared_icon_style.h"

// The resources live in a static library: nothing there refers to them, so
// the linker would leave them out unless they are asked for by name.
static void LoadProgramResources() { Q_INIT_RESOURCE(resources); }

namespace zelko {

namespace {

bool StyleAskedFor(int argc, char** argv) {
  if (qEnvironmentVariableIsSet("QT_STYLE_OVERRIDE")) return true;
  for (int k = 1; k < argc; ++k) {
    if (qstrcmp(argv[k], "-style") == 0 || qstrncmp(argv[k], "-style=", 7) == 0) return true;
  }
  return false;
}

}  // namespace

// An X desktop groups and names windows by their class, which the toolkit
// takes from the application's name when it makes its first window and
// keeps for every later one. The desktop entry is "zelko", and the
// application object keeps its own name.
void TIrcApplication::UseDesktopWindowClass() {
  if (platformName() != QStringLiteral("xcb")) return;
  setApplicationName(QStringLiteral("zelko"));
  {
    QWindow first;
    first.create();
  }
  setApplicationName(kApplicationName);
}

// The program's own look: classic grey three-dimensional controls, unless
// the person asked for a style of their own. Either way its standard icons
// are made once for all windows.
void TIrcApplication::UseClassicLook(int argc, char** argv) {
  if (StyleAskedFor(argc, argv)) {
    if (QStyle* asked = QStyleFactory::create(style()->name())) {
      setStyle(new TSharedIconStyle(asked));
    }
    return;
  }
  QStyle* classic = QStyleFactory::create("Windows");
  if (!classic) return;
  setStyle(new TSharedIconStyle(classic));
  QPalette colours = classic->standardPalette();
  colours.setColor(QPalette::Highlight, QColor(0, 0, 128));  // navy title bars and selections
  colours.setColor(QPalette::HighlightedText, Qt::white);
  setPalette(colours);
}

TIrcApplication::TIrcApplication(int& argc, char** argv) : QApplication(argc, argv) {
  LoadProgramResources();
  // No display name: the desktop would add it to every window's title,
  // which are the program's own texts.
  UseDesktopWindowClass();
  setApplicationName(kApplicationName);
  setWindowIcon(ProgramIcon());
  // The desktop entry's name: Wayland desktops find the icon and the entry by it.
  setDesktopFileName(QStringLiteral("zelko"));
  UseClassicLook(argc, argv);
  {
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(title, "QMdiSubWindowTitleBar");
  }
  // The program ends when its frame closes, not when some last window does.
  setQuitOnLastWindowClosed(false);
}

}  // namespace zelko
