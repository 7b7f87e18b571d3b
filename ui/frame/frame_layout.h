// The frame's client area: the window area above, the status line along the
// bottom, placed whenever the area changes size and again right after it is
// repainted.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class QMdiArea;
class QWidget;

namespace zelko {

class TStatusLine;

class TFrameLayout : public QObject {
  Q_OBJECT

 public:
  TFrameLayout(QWidget& client, QMdiArea& area, TStatusLine* statusLine);

  // The client area (window area and status line) in its own coordinates,
  // as the window arithmetic sees it.
  QRect ClientArea() const;
  void PlaceOnSizeChange();
  void PlaceOnRepaint();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& client_;
  QMdiArea& area_;
  QPointer<TStatusLine> statusLine_;  // goes before the frame does
  bool repaintPlacementQueued_ = false;
};

}  // namespace zelko
