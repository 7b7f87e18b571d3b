// The frame's clock: the 10 ms timer whose ticks drive the receive loop (and
// an earlier tick when a connection's socket becomes readable), and the one
// way the frame runs a dialog modally so that the ticks keep coming while it
// is open.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
  void Stop();
  // Also ticks as soon as a socket of `descriptors` (asked after each tick;
  // -1 is none) becomes readable: what arrives is not left waiting for the
  // timer. A socket a tick left readable waits for the timer's next tick (or
  // the burst's next turn), so a connection that is not read never spins
  // the loop.
  void WakeOnReadable(std::function<std::vector<int>()> descriptors);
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

  void TimerTick();
  void Readable(QSocketNotifier& notifier);
  static void Drop(QSocketNotifier& notifier);
  // Notifiers for the sockets named now; with `enable`, also the ones a
  // readable socket switched off.
  void WatchSockets(bool enable);

  std::function<bool()> tick_;
  std::function<std::vector<int>()> descriptors_;
  std::vector<QSocketNotifier*> notifiers_;  // children, gone by deleteLater
  QTimer timer_;                             // timer 2 of the program
  int tickDepth_ = 0;
  int modalDepth_ = 0;
  bool followUpQueued_ = false;
};

}  // namespace zelko
