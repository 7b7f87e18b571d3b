// The themes' palettes: the dark one made from its colours (ui/display/
// theme_colours.h); the classic and the desktop's are kept by the
// application object (irc_application.h), which applies a theme to every
// window at once.
#pragma once

#include <QColor>
#include <QPalette>

#include "core/settings/options.h"

namespace zelko {

QPalette DarkPalette();
// What the frame's window area shows behind its windows.
QColor WorkspaceColour(Theme theme, const QPalette& palette);

}  // namespace zelko
