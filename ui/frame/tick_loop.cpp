#include "ui/frame/tick_loop.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/tcp_socket.h"
#include "ui/windows/irc_window.h"

namespace zelko {

// Open while a modal loop runs. When the loop was opened inside a tick, the
// loop's own timer cannot fire again until that tick ends (a timer never
// re-enters its handler), so a second timer keeps the ticks coming.
class TTickLoop::ModalScope {
 public:
  explicit ModalScope(TTickLoop& loop) : loop_(loop) {
    ++loop_.modalDepth_;
    if (loop_.tickDepth_ > 0) {
      nested_ = std::make_unique<QTimer>();
      QObject::connect(nested_.get(), &QTimer::timeout, &loop_, &TTickLoop::Tick);
      nested_->start(kTickMilliseconds);
    }
  }
  ~ModalScope() { --loop_.modalDepth_; }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  TTickLoop& loop_;
  std::unique_ptr<QTimer> nested_;
};

TTickLoop::TTickLoop(std::function<bool()> tick, QObject* parent)
    : QObject(parent), tick_(std::move(tick)) {
  timer_.setInterval(kTickMilliseconds);
  connect(&timer_, &QTimer::timeout, this, &TTickLoop::TimerTick);
}

void TTickLoop::Stop() {
  timer_.stop();
  for (QSocketNotifier* notifier : std::exchange(notifiers_, {})) Drop(*notifier);
}

void TTickLoop::WakeOnReadable(std::function<std::vector<int>()> descriptors) {
  // A connection closed outside a tick (a typed command) must not leave a
  // watch on its socket, nor one on whatever opens under its number next:
  // the sockets are asked again each time before the loop waits.
  if (!descriptors_) {
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(thread())) {
      connect(events, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        if (tickDepth_ == 0) WatchSockets(false);
      });
    }
  }
  descriptors_ = std::move(descriptors);
  WatchSockets(true);
}

void TTickLoop::TimerTick() {
  Tick();
  WatchSockets(true);
}

// Later, not now: the notifier may be the one whose signal is being handled.
void TTickLoop::Drop(QSocketNotifier& notifier) {
  notifier.setEnabled(false);
  notifier.deleteLater();
}

void TTickLoop::Readable(QSocketNotifier& notifier) {
  // Off while the tick reads; on again after it once the socket is drained.
  notifier.setEnabled(false);
  if (tickDepth_ == 0) Tick();
}

void TTickLoop::WatchSockets(bool enable) {
  if (!descriptors_ || !timer_.isActive()) return;
  std::vector<int> wanted = descriptors_();
  std::erase(wanted, -1);
  std::erase_if(notifiers_, [&](QSocketNotifier* notifier) {
    if (std::find(wanted.begin(), wanted.end(), notifier->socket()) != wanted.end()) return false;
    Drop(*notifier);
    return true;
  });
  for (const int fd : wanted) {
    const auto known =
        std::find_if(notifiers_.begin(), notifiers_.end(),
                     [fd](const auto& notifier) { return notifier->socket() == fd; });
    if (known != notifiers_.end()) {
      // A socket a tick left readable is not read before the timer's next
      // tick or the burst's next turn: it must not call again at once.
      if (!(*known)->isEnabled() && (enable || !ReadableNow(fd))) (*known)->setEnabled(true);
      continue;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] { Readable(*notifier); });
    notifiers_.push_back(notifier);
  }
}

void TTickLoop::Tick() {
  ++tickDepth_;
  QElapsedTimer held;
  held.start();
  bool waiting = tick_();
  // A burst goes on for about a screen frame before the windows are painted
  // again: painting after each tick's budget would draw more often than any
  // screen shows, and the painting would take the burst's time.
  while (waiting && tickDepth_ == 1 && held.elapsed() < kFrameMilliseconds) waiting = tick_();
  --tickDepth_;
  if (tickDepth_ == 0) WatchSockets(false);
  // A burst that the tick's time budget left waiting goes on as soon as the
  // events that came meanwhile (painting, input) have been handled.
  if (tickDepth_ == 0 && !followUpQueued_ && waiting) {
    followUpQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      followUpQueued_ = false;
      Tick();
    });
  }
}

std::optional<int> TTickLoop::RunModal(QDialog& dialog, TIrcWindow* owner) {
  if (owner && owner->IsClosed()) return std::nullopt;
  const QPointer<TIrcWindow> watched(owner);
  const QPointer<QDialog> running(&dialog);
  if (owner) connect(owner, &TIrcWindow::Closing, &dialog, &QDialog::reject);
  int result = QDialog::Rejected;
  {
    ModalScope scope(*this);
    result = dialog.exec();
  }
  if (!running) return std::nullopt;
  if (owner && (!watched || watched->IsClosed())) return std::nullopt;
  return result;
}

}  // namespace zelko
