#include "ui/frame/window_arranger.h"

#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

#include "ui/frame/frame_layout.h"
#include "ui/windows/conversation_windows.h"
#include "ui/windows/irc_window.h"

namespace zelko {

namespace {

Box BoxOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect RectOf(const Box& b) { return QRect(b.x, b.y, b.width, b.height); }

}  // namespace

TWindowArranger::TWindowArranger(QMdiArea& area, const TConversationWindows& windows,
                                 TFrameLayout& layout, std::function<TIrcWindow*()> serverWindow)
    : area_(area), windows_(windows), layout_(layout), serverWindow_(std::move(serverWindow)) {}

// One title bar: what each cascaded window lies lower than the one before.
int TWindowArranger::Step(const QWidget& window) const {
  return std::max(20, window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
}

void TWindowArranger::PlaceNewWindow(TIrcWindow& window) {
  // Not the server window, not this one.
  const int earlier = std::max(0, windows_.LiveCount() - 2);
  window.setGeometry(RectOf(NewWindowBox(earlier, BoxOf(area_.rect()), Step(window))));
}

void TWindowArranger::PlaceFirstServerWindow(TIrcWindow& server) {
  server.setGeometry(RectOf(FirstServerBox(BoxOf(layout_.ClientArea()))));
}

void TWindowArranger::PlaceServerStrip() {
  TIrcWindow* server = serverWindow_();
  if (!server || server->isMinimized()) return;
  if (server->isMaximized()) server->showNormal();
  server->setGeometry(RectOf(ServerStripBox(BoxOf(layout_.ClientArea()))));
  server->raise();  // the strip may cover parts of the arranged windows
  layout_.PlaceOnRepaint();
}

// The windows tile and cascade: the conversation windows that are not
// minimised, in `order`, brought back from maximised. The server window is
// left out: it keeps its strip along the bottom.
std::vector<QMdiSubWindow*> TWindowArranger::ArrangedWindows(QMdiArea::WindowOrder order) const {
  std::vector<QMdiSubWindow*> arranged;
  const QMdiSubWindow* server = serverWindow_();
  for (QMdiSubWindow* window : area_.subWindowList(order)) {
    if (window == server || window->isMinimized()) continue;
    if (window->isMaximized()) window->showNormal();
    arranged.push_back(window);
  }
  return arranged;
}

Box TWindowArranger::ArrangingBox() const {
  std::optional<int> serverTop;
  const TIrcWindow* server = serverWindow_();
  if (server && server->isVisible() && !server->isMinimized()) serverTop = server->geometry().top();
  return ArrangingArea(BoxOf(area_.viewport()->rect()), serverTop);
}

// Minimised windows stay in view over the others.
void TWindowArranger::RaiseIcons() {
  for (TIrcWindow* window : windows_.Live()) {
    if (window->isMinimized()) window->raise();
  }
}

void TWindowArranger::Tile() {
  PlaceServerStrip();
  const std::vector<QMdiSubWindow*> tiled = ArrangedWindows(QMdiArea::CreationOrder);
  const std::vector<Box> boxes = TileBoxes(static_cast<int>(tiled.size()), ArrangingBox());
  for (std::size_t i = 0; i < tiled.size(); ++i) tiled[i]->setGeometry(RectOf(boxes[i]));
  RaiseIcons();
}

// Each window one title bar lower and further right than the one beneath,
// so that every title stays in view and the active one ends on top (the
// area's own cascade would shrink them to their size hints).
void TWindowArranger::Cascade() {
  PlaceServerStrip();
  const std::vector<QMdiSubWindow*> cascaded = ArrangedWindows(QMdiArea::StackingOrder);
  const std::vector<Box> boxes =
      CascadeBoxes(static_cast<int>(cascaded.size()), ArrangingBox(), Step(area_));
  for (std::size_t i = 0; i < cascaded.size(); ++i) {
    cascaded[i]->setGeometry(RectOf(boxes[i]));
    cascaded[i]->raise();
  }
  if (TIrcWindow* server = serverWindow_()) server->raise();
  RaiseIcons();
}

// Minimised windows stand in a row along the bottom of the arranging area,
// further rows above, over the other windows.
void TWindowArranger::ArrangeIcons() {
  std::vector<TIrcWindow*> icons;
  std::vector<Extent> sizes;
  for (TIrcWindow* window : windows_.Live()) {
    if (!window->isMinimized()) continue;
    icons.push_back(window);
    sizes.push_back({window->width(), window->height()});
  }
  const std::vector<Spot> spots = IconSpots(sizes, ArrangingBox());
  for (std::size_t i = 0; i < icons.size(); ++i) {
    icons[i]->move(spots[i].x, spots[i].y);
    icons[i]->raise();
  }
}

}  // namespace zelko
