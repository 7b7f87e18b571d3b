// A row of picture buttons built from a ToolBarData layout resource.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/command_id.h"
#include "ui/tool_face.h"

namespace zelko {

class TToolItem;
struct ToolBarEntry;

class TToolBar : public QWidget {
  Q_OBJECT

 public:
  // layoutName: "ServerBar", "ChannelBar" or "QueryBar".
  TToolBar(QWidget* parent, const QString& layoutName);
  ~TToolBar() override;
  // The first button with that command id is enabled or disabled; repaints
  // only on a change.
  void EnableButton(CommandId command, bool enable);

  // False when the layout could not be loaded: the bar is empty and hidden.
  bool IsValid() const { return valid_; }
  const QString& LayoutName() const { return layoutName_; }
  // The size the layout records: 5 x 5 grown by the tallest item and 8 each
  // way, so a row of 24-pixel buttons records 13 x 32. The owner places the
  // bar anyway.
  QSize RecordedSize() const { return recordedSize_; }
  const std::vector<std::unique_ptr<TToolItem>>& Items() const { return items_; }
  // The client area starts inside the one-pixel border.
  static constexpr int kBorder = 1;
  QPoint ClientOrigin() const { return QPoint(kBorder, kBorder); }
  QSize sizeHint() const override;
  // A bar narrower than its row wraps the buttons that would cross its right
  // edge onto more rows, so every button stays reachable: the height the bar
  // needs at `width` (30 for the one row of 24-pixel buttons).
  int HeightForWidth(int width) const;

  static QColor LightGray() { return QColor(192, 192, 192); }
  static QColor DarkGray() { return QColor(128, 128, 128); }

  // For the items: what they draw with and whom they tell.
  const QBrush& GrayingBrush() const { return grayingBrush_; }
  // Classic grey in the classic theme, else the theme's palette.
  const ToolFace& Face() const { return face_; }
  void ShowStatus(const QString& text) { emit StatusText(text); }
  void ShowIdleText();
  // Handled after the current event, like a menu choice.
  void PostCommand(CommandId command);
  void RepaintNow(const QRect& clientRect);
  void RepaintLater(const QRect& clientRect);
  bool OnScreen() const { return isVisible(); }

 signals:
  // A button was released over itself while enabled.
  void CommandPosted(zelko::CommandId command);
  // The status line should show this text (a hint, or the idle text).
  void StatusText(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool LoadLayout();
  std::unique_ptr<TToolItem> CreateItem(int entry, int x, int y, int picture, int second);
  void AdvanceLayout(int entry, QPoint& position, const TToolItem& item);
  void PaintContents(QPainter& painter) const;
  void MarkInvalid();
  // The theme's face, and the buttons' pictures for it, when it changed.
  void FollowTheme();
  // Each item's place at `width` (a gap that would open a row has none) and
  // the rows used.
  struct Flow {
    std::vector<std::optional<QPoint>> places;
    int rows = 1;
  };
  Flow FlowAt(int width) const;
  QPoint ClientPoint(const QMouseEvent& event) const;

  QString layoutName_;
  std::vector<std::unique_ptr<TToolItem>> items_;
  TToolItem* capturedItem_ = nullptr;  // not owned
  QSize recordedSize_{5, 5};
  int rowEnd_ = 0;  // x just after the last item
  int rowHeight_ = 0;
  bool valid_ = true;
  QBrush grayingBrush_;
  ToolFace face_;
};

}  // namespace zelko
