// The conversation windows in the frame's window area: making one of each
// kind with its icon, entering it in the area, and the frame's references
// to them, oldest first. A reference goes when its window goes, so that
// opening and closing windows for as long as the program runs leaves
// nothing behind.
#pragma once

#include <QIcon>
#include <QPointer>
#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

#include "core/view.h"

class QMdiArea;

namespace zelko {

struct ClientContext;
class TIrcWindow;
class WindowHost;

class TConversationWindows {
 public:
  explicit TConversationWindows(QMdiArea& area) : area_(area) {}

  // A new window of `kind`, not yet in the area. A kind's icon is fixed when
  // its first window is made, from the pending window text of that moment.
  TIrcWindow* Make(WindowKind kind, WindowHost& host, ClientContext& context,
                   std::string_view pendingText);
  // Into the window area, newest of all.
  void Enter(TIrcWindow& window);

  // The windows that exist and have not agreed to close, oldest first.
  std::vector<TIrcWindow*> Live() const;
  int LiveCount() const { return static_cast<int>(Live().size()); }
  // The window area's current window, unless it has agreed to close.
  TIrcWindow* Active() const;
  // How many windows the frame still refers to, gone ones included.
  std::size_t Referenced() const { return windows_.size(); }

 private:
  QIcon IconFor(WindowKind kind, std::string_view pendingText);

  QMdiArea& area_;
  std::vector<QPointer<TIrcWindow>> windows_;
  std::map<WindowKind, QIcon> kindIcons_;
  QIcon dccIcon_;
};

}  // namespace zelko
