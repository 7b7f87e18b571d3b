// Arranging the frame's windows as the Window menu asks: tiling, cascading,
// the icons, a new window's place and the server window's strip. The
// arithmetic is in ui/display/arrangement.h; this applies it to the windows.
#pragma once

#include <QMdiArea>
#include <functional>
#include <vector>

#include "ui/display/arrangement.h"

namespace zelko {

class TConversationWindows;
class TFrameLayout;
class TIrcWindow;

class TWindowArranger {
 public:
  TWindowArranger(QMdiArea& area, const TConversationWindows& windows, TFrameLayout& layout,
                  std::function<TIrcWindow*()> serverWindow);

  void Tile();
  void Cascade();
  void ArrangeIcons();
  // A new channel or query window, cascaded over the upper part of the area.
  void PlaceNewWindow(TIrcWindow& window);
  // The server window, when it is the first window, as a strip along the
  // bottom of the frame.
  void PlaceFirstServerWindow(TIrcWindow& server);

 private:
  void PlaceServerStrip();
  std::vector<QMdiSubWindow*> ArrangedWindows(QMdiArea::WindowOrder order) const;
  Box ArrangingBox() const;
  int Step(const QWidget& window) const;
  void RaiseIcons();

  QMdiArea& area_;
  const TConversationWindows& windows_;
  TFrameLayout& layout_;
  std::function<TIrcWindow*()> serverWindow_;
};

}  // namespace zelko
