// The program's pictures as the screen needs them: the program's icon in
// every size it was drawn at, and pixel art scaled by whole device pixels.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace zelko {

// The frame icon at 16, 22, 24, 32, 48, 64, 128 and 256 pixels: the desktop
// takes the size it shows without scaling a drawing.
QIcon ProgramIcon();
// `picture` for a screen of that device pixel ratio: each pixel becomes a
// square of whole device pixels (the ratio rounded), never a smoothed one.
QPixmap CrispPixmap(const QPixmap& picture, qreal devicePixelRatio);

}  // namespace zelko
