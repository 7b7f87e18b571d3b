// The items of a toolbar row: a plain TToolItem is a gap; a TToolButton is a
// picture button that sends its command when clicked. Points and rects are in
// the toolbar's client area (inside its border).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include "core/command_id.h"

class QPainter;

namespace zelko {

class TToolBar;
struct ToolFace;

class TToolItem {
 public:
  // value: a gap's extent in pixels.
  TToolItem(TToolBar& owner, int value) : owner_(owner), value_(value) {}
  virtual ~TToolItem() = default;
  TToolItem(const TToolItem&) = delete;
  TToolItem& operator=(const TToolItem&) = delete;

  virtual int ItemWidth() const { return value_; }
  virtual int ItemHeight() const { return value_; }
  virtual bool HitTest(QPoint) const { return false; }
  virtual void DrawItem(QPainter&) const {}
  virtual void MouseDown(QPoint) {}
  virtual void MouseMove(QPoint) {}
  // True when the item lets go of the mouse.
  virtual bool MouseUp(QPoint) { return false; }
  // The mouse was taken away (the toolbar was hidden while a button was held).
  virtual void CancelCapture() {}
  virtual bool HasCommand(CommandId) const { return false; }
  virtual void SetEnabled(bool) {}
  virtual void SetPosition(int, int) {}
  // The toolbar now shows another face: the picture is made for it.
  virtual void UseFace(const ToolFace&) {}

 protected:
  TToolBar& owner_;
  int value_;
};

class TToolButton final : public TToolItem {
 public:
  // A picture that cannot be loaded leaves a blank face of the usual size,
  // so the rest of the row keeps its places. A button whose layout names no
  // known command (None) does nothing when clicked.
  TToolButton(TToolBar& owner, int x, int y, int pictureId, CommandId command);

  int ItemWidth() const override { return right_ - left_; }
  int ItemHeight() const override { return bottom_ - top_; }
  bool HitTest(QPoint p) const override;
  void DrawItem(QPainter& painter) const override;
  void MouseDown(QPoint p) override;
  void MouseMove(QPoint p) override;
  bool MouseUp(QPoint p) override;
  void CancelCapture() override;
  bool HasCommand(CommandId id) const override { return id == command_; }
  void SetEnabled(bool flag) override;
  void SetPosition(int x, int y) override;
  void UseFace(const ToolFace& face) override;

  CommandId Command() const { return command_; }
  bool Captured() const { return captured_; }
  bool Pressed() const { return pressed_; }
  bool Enabled() const { return enabled_; }
  // (left, top) to (right, bottom), right and bottom outside the button.
  QRect Rect() const { return QRect(QPoint(left_, top_), QPoint(right_ - 1, bottom_ - 1)); }

 private:
  void ShowPressed();
  void ShowReleased();
  void ShowHint();
  void DrawPicture(QPainter& painter, QPoint at) const;

  CommandId command_;
  bool captured_ = false;
  bool pressed_ = false;
  bool enabled_ = true;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  QImage picture_;
};

}  // namespace zelko
