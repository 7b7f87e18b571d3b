// What assistive technologies (a screen reader through the desktop's
// accessibility bus) are told about the widgets that draw themselves: the
// output pane's lines as read-only text with a caret, and each toolbar
// button as a named push button that can be pressed. Installed once, by the
// application object.
#pragma once

namespace zelko {

void InstallAccessibility();

}  // namespace zelko
