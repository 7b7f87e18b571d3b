#include "ui/frame/frame_layout.h"

#include <QEvent>
#include <QMdiArea>
#include <QTimer>
#include <algorithm>

#include "ui/frame/status_line.h"

namespace zelko {

TFrameLayout::TFrameLayout(QWidget& client, QMdiArea& area, TStatusLine* statusLine)
    : QObject(&client), client_(client), area_(area), statusLine_(statusLine) {
  client_.installEventFilter(this);
}

QRect TFrameLayout::ClientArea() const { return QRect(QPoint(0, 0), client_.size()); }

void TFrameLayout::PlaceOnSizeChange() {
  const int w = client_.width(), h = client_.height();
  int y = h;
  if (statusLine_) {
    const int lineHeight = statusLine_->LineHeight();
    y = h - lineHeight;
    statusLine_->setGeometry(-1, y, w + 2, lineHeight + 1);
  }
  area_.setGeometry(0, 0, w, std::max(0, y - 1));
}

void TFrameLayout::PlaceOnRepaint() {
  if (!statusLine_) return;
  statusLine_->setGeometry(0, client_.height() - 22, client_.width(), 22);
}

bool TFrameLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &client_) {
    if (event->type() == QEvent::Resize) {
      PlaceOnSizeChange();
    } else if (event->type() == QEvent::Paint && !repaintPlacementQueued_) {
      // Placed right after the repaint, not while it is drawn.
      repaintPlacementQueued_ = true;
      QTimer::singleShot(0, this, [this] {
        repaintPlacementQueued_ = false;
        PlaceOnRepaint();
      });
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace zelko
