// The colours a toolbar and its buttons are drawn in, and the button
// pictures as that face shows them. The classic face is the program's grey,
// the pictures as they were drawn; any other face comes from the palette of
// the theme, and the pictures are made anew for it once per face.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>

namespace zelko {

struct ToolFace {
  QColor outline;  // the strip's border and each button's
  QColor face;     // the strip and the buttons' faces
  QColor light;    // the raised edges: top and left
  QColor shade;    // the sunken edges: bottom and right, and pressed
  QColor grayed;   // the checkerboard of a disabled picture
  bool classic = true;
};

ToolFace ClassicToolFace();
ToolFace ToolFaceFrom(const QPalette& palette);

// Button picture `pictureId` for that face (a blank face when there is no
// such picture), shared by every toolbar showing that face.
QImage ToolPicture(int pictureId, const ToolFace& face);
// The picture drawn at `at` on a disabled button of a non-classic face: its
// face stays, the rest a checkerboard of the grayed colour laid from the
// toolbar's origin.
QImage GrayedToolPicture(const QImage& picture, QPoint at, const ToolFace& face);

}  // namespace zelko
