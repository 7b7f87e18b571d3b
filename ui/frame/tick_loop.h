// The frame's clock: the 10 ms timer whose ticks drive the receive loop, and
// the one way the frame runs a dialog modally so that the ticks keep coming
// while it is open.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class QDialog;

namespace zelko {

class TIrcWindow;

inline constexpr int kTickMilliseconds = 10;
// About one frame of a screen: the longest the windows wait to be painted
// while a burst is drained.
inline constexpr int kFrameMilliseconds = 16;

class TTickLoop : public QObject {
  Q_OBJECT

 public:
  // `tick` runs one tick; it answers whether lines are still waiting (a burst
  // the tick's time budget left over).
  explicit TTickLoop(std::function<bool()> tick, QObject* parent = nullptr);

  void Start() { timer_.start(); }
  void Stop() { timer_.stop(); }
  // One tick now, as the timer runs it.
  void Tick();
  bool InTick() const { return tickDepth_ > 0; }
  bool InModalLoop() const { return modalDepth_ > 0; }

  // Runs a modal dialog. Ticks keep coming while it is open, also when it
  // was opened during a tick. With an owner window: a window that closes
  // while the dialog is open dismisses it, and the answer is dropped; so is
  // the answer of a dialog that went with its parent. Nothing is returned
  // then.
  std::optional<int> RunModal(QDialog& dialog, TIrcWindow* owner);

 private:
  class ModalScope;

  std::function<bool()> tick_;
  QTimer timer_;  // timer 2 of the program
  int tickDepth_ = 0;
  int modalDepth_ = 0;
  bool followUpQueued_ = false;
};

}  // namespace zelko
