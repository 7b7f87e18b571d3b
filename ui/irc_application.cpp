#include "ui/irc_application.h"

#include <QFont>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

#include "ui/accessibility.h"
#include "ui/program_pictures.h"
#include "ui/shared_icon_style.h"
#include "ui/theme.h"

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

// The classic look is the program's own unless the person asked for a
// style of their own. Whatever the style, its standard icons are made once
// for all windows.
void TIrcApplication::UseTheme(Theme theme) {
  if (theme_ == theme) return;
  QString name = desktopStyle_;
  if (theme == Theme::Dark) name = QStringLiteral("Fusion");
  if (theme == Theme::Classic && !styleAsked_) name = QStringLiteral("Windows");
  QStyle* look = QStyleFactory::create(name);
  if (!look) return;
  theme_ = theme;
  QPalette colours = desktopPalette_;
  if (theme == Theme::Dark) colours = DarkPalette();
  if (theme == Theme::Classic && !styleAsked_) {
    colours = look->standardPalette();
    colours.setColor(QPalette::Highlight, QColor(0, 0, 128));  // navy title bars and selections
    colours.setColor(QPalette::HighlightedText, Qt::white);
  }
  setStyle(new TSharedIconStyle(look));
  setPalette(colours);
}

TIrcApplication::TIrcApplication(int& argc, char** argv) : QApplication(argc, argv) {
  LoadProgramResources();
  InstallAccessibility();
  // No display name: the desktop would add it to every window's title,
  // which are the program's own texts.
  UseDesktopWindowClass();
  setApplicationName(kApplicationName);
  setWindowIcon(ProgramIcon());
  // The desktop entry's name: Wayland desktops find the icon and the entry by it.
  setDesktopFileName(QStringLiteral("zelko"));
  styleAsked_ = StyleAskedFor(argc, argv);
  desktopStyle_ = style()->name();
  desktopPalette_ = palette();
  UseTheme(Theme::Classic);
  {
    QFont title = QApplication::font("QMdiSubWindowTitleBar");
    title.setStyleStrategy(QFont::PreferNoShaping);
    QApplication::setFont(title, "QMdiSubWindowTitleBar");
  }
  // The program ends when its frame closes, not when some last window does.
  setQuitOnLastWindowClosed(false);
}

}  // namespace zelko
