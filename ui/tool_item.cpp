#include "ui/tool_item.h"

#include <QPainter>
#include <QString>

#include "ui/display/hint_table.h"
#include "ui/tool_bar.h"
#include "ui/tool_face.h"

namespace zelko {
namespace {

// Lines include their first pixel and stop before their last, one pixel wide.
void HorizontalLine(QPainter& painter, int x0, int x1, int y, const QColor& color) {
  if (x1 > x0) painter.fillRect(x0, y, x1 - x0, 1, color);
  if (x1 < x0) painter.fillRect(x1 + 1, y, x0 - x1, 1, color);
}

void VerticalLine(QPainter& painter, int x, int y0, int y1, const QColor& color) {
  if (y1 > y0) painter.fillRect(x, y0, 1, y1 - y0, color);
  if (y1 < y0) painter.fillRect(x, y1 + 1, 1, y0 - y1, color);
}

}  // namespace

TToolButton::TToolButton(TToolBar& owner, int x, int y, int pictureId, CommandId command)
    : TToolItem(owner, pictureId), command_(command),
      picture_(ToolPicture(pictureId, owner.Face())) {
  SetPosition(x, y);
}

bool TToolButton::HitTest(QPoint p) const {
  return left_ <= p.x() && p.x() < right_ && top_ <= p.y() && p.y() < bottom_;
}

void TToolButton::SetPosition(int x, int y) {
  left_ = x;
  top_ = y;
  right_ = x + picture_.width() + 4;
  bottom_ = y + picture_.height() + 4;
}

void TToolButton::UseFace(const ToolFace& face) { picture_ = ToolPicture(value_, face); }

void TToolButton::DrawItem(QPainter& painter) const {
  const int l = left_, t = top_, r = right_, b = bottom_;
  const ToolFace& face = owner_.Face();
  // Outline over x l..r and y t..b: neighbours share a border column.
  painter.fillRect(l, t, r - l + 1, b - t + 1, face.outline);
  painter.fillRect(l + 1, t + 1, r - l - 1, b - t - 1, face.face);
  if (pressed_) {
    VerticalLine(painter, l + 1, b - 1, t + 1, face.shade);
    HorizontalLine(painter, l + 1, r, t + 1, face.shade);
    DrawPicture(painter, QPoint(l + 3, t + 3));
  } else {
    VerticalLine(painter, l + 1, b - 1, t + 1, face.light);
    HorizontalLine(painter, l + 1, r - 1, t + 1, face.light);
    VerticalLine(painter, r - 1, t + 1, b - 1, face.shade);
    HorizontalLine(painter, r - 1, l + 1, b - 1, face.shade);
    DrawPicture(painter, QPoint(l + 2, t + 2));
  }
}

// Disabled: background AND (pattern OR picture), channel by channel, with the
// graying pattern laid from the toolbar's origin, so the dark parts of the
// picture become a checkerboard on the button face.
void TToolButton::DrawPicture(QPainter& painter, QPoint at) const {
  if (enabled_) {
    painter.drawImage(at, picture_);
    return;
  }
  if (!owner_.Face().classic) {
    painter.drawImage(at, GrayedToolPicture(picture_, at, owner_.Face()));
    return;
  }
  QImage grayed(picture_.size(), QImage::Format_RGB32);
  QPainter scratch(&grayed);
  scratch.setBrushOrigin(-at);
  scratch.fillRect(grayed.rect(), owner_.GrayingBrush());
  scratch.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
  scratch.drawImage(0, 0, picture_);
  scratch.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  scratch.fillRect(grayed.rect(), TToolBar::LightGray());
  scratch.end();
  painter.drawImage(at, grayed);
}

void TToolButton::ShowHint() {
  const std::string_view hint = HintFor(command_);
  owner_.ShowStatus(QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())));
}

void TToolButton::MouseDown(QPoint p) {
  pressed_ = false;
  captured_ = true;
  if (!HitTest(p)) return;
  if (enabled_) ShowPressed();
  ShowHint();  // disabled buttons too: the user learns what they would do
}

void TToolButton::MouseMove(QPoint p) {
  if (HitTest(p)) {
    ShowHint();
    ShowPressed();
  } else {
    owner_.ShowIdleText();
    ShowReleased();
  }
}

bool TToolButton::MouseUp(QPoint p) {
  // The idle text also when no move reported the mouse leaving first.
  ShowReleased();
  owner_.ShowIdleText();
  if (HitTest(p) && enabled_ && command_ != CommandId::None) owner_.PostCommand(command_);
  captured_ = false;
  return true;
}

void TToolButton::CancelCapture() {
  if (!captured_) return;
  ShowReleased();
  owner_.ShowIdleText();
  captured_ = false;
}

void TToolButton::ShowPressed() {
  if (pressed_ || !enabled_) return;
  pressed_ = true;
  owner_.RepaintNow(QRect(QPoint(left_, top_), QPoint(right_, bottom_)));
}

void TToolButton::ShowReleased() {
  if (!pressed_) return;
  pressed_ = false;
  owner_.RepaintNow(QRect(QPoint(left_, top_), QPoint(right_, bottom_)));
}

void TToolButton::SetEnabled(bool flag) {
  if (flag != enabled_ && owner_.OnScreen()) owner_.RepaintLater(Rect());
  enabled_ = flag;
}

}  // namespace zelko
