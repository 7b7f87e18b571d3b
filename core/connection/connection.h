// The connection to the server: its transport, the line assembler for what
// arrives and the paced outgoing queue for what leaves. SendLine is the only
// way out of the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/connection/line_assembler.h"
#include "platform/clock.h"
#include "platform/transport.h"
#include "protocol/line_sender.h"
#include "protocol/protocol_line.h"

namespace zelko {

struct Pacing {
  int burst = 5;                             // lines that may go at once
  std::chrono::milliseconds interval{1000};  // then one line per interval
  std::size_t maxAutomatic = 10;             // automatic replies waiting at most
  static Pacing Unlimited() { return Pacing{1 << 30, std::chrono::milliseconds(0), 10}; }
};

// A line the user asked for that never went out whole: `window` is the
// name of the window it came from (empty: the server window).
struct UnsentLine {
  std::string window;
  std::string line;  // without its terminator
};

class Connection final : public LineSender {
 public:
  static constexpr std::size_t kReadBlock = 64 * 1024;
  static constexpr std::size_t kReadAhead = 64 * 1024;
  // While more than this waits to be written and the server takes nothing,
  // nothing more is read from it: a server that sends but never reads
  // cannot make the client grow.
  static constexpr std::size_t kWriteBacklog = 64 * 1024;

  explicit Connection(const Clock& clock, Pacing pacing = {});
  ~Connection() override;

  // A new connection: the old transport and all it had queued are dropped;
  // the assembler starts empty and the pacing starts afresh.
  void Open(std::unique_ptr<Transport> transport);
  // Drops the transport (closing its socket), the queue and unread lines.
  // The user's lines among them are kept for TakeUnsent.
  void Close();
  // The user's lines that a closed connection never sent, oldest first.
  std::vector<UnsentLine> TakeUnsent();
  // The window whose typed line or command is being carried out: user lines
  // queued meanwhile are the user's (nothing: lines of the client's own,
  // such as registration).
  void SetOrigin(std::optional<std::string> window) { origin_ = std::move(window); }
  const std::optional<std::string>& Origin() const { return origin_; }
  bool IsOpen() const { return transport_ != nullptr; }
  // This end's address (empty when not open): DCC offers name it.
  std::string LocalAddress() const {
    return transport_ ? transport_->LocalAddress() : std::string();
  }
  // The socket to wait on for what arrives; -1 when not open.
  int Descriptor() const { return transport_ ? transport_->Descriptor() : -1; }
  // Takes effect for what is sent from now on.
  void SetPacing(Pacing pacing) { pacing_ = pacing; }

  // Cleans the line (ProtocolLine), queues it by kind and writes what the
  // pacing allows at once. False when not open, or when an automatic reply
  // finds maxAutomatic already waiting. Lines go out answers to PING first,
  // then the user's, then automatic ones; each kind in order, never split.
  // Only the newest answer to PING waits: an older one is replaced.
  bool SendLine(std::string_view text, SendKind kind) override;
  // Writes what the pacing allows now; called on every tick.
  void Flush();
  // What is queued, keeping the pacing, until nothing waits or `budget` has
  // passed on the clock (the program's end); waits in short sleeps. True
  // when everything went.
  bool Drain(std::chrono::milliseconds budget);
  // Everything queued, ignoring the pacing, within `budget` on the clock
  // (the farewell). Waits in short sleeps while the transport takes nothing.
  void FlushAll(std::chrono::milliseconds budget);
  // Takes out what waits, unwritten: the user's lines among it are then
  // TakeUnsent's (the end gave up on them).
  void GiveUpQueued();
  std::size_t QueuedLines() const;
  std::size_t QueuedBytes() const { return queuedBytes_; }

  // Reads what has arrived (in blocks, but not while kReadAhead bytes of
  // complete lines are still waiting, so that a flood stays in the socket,
  // nor while the server takes none of kWriteBacklog waiting bytes) into
  // the assembler. Returns Closed or Failed once the stream has ended
  // (or a write found it broken), and on every later call; complete lines,
  // the last one unterminated included, may still be waiting then: take them
  // first. WouldBlock or Data otherwise. Closed when not open.
  ReadStatus Pump();
  // Takes the oldest complete line. When none is waiting it reads once more
  // (as Pump does), so that a caller taking lines within a time budget is
  // held back by its budget, not by the read-ahead.
  bool NextLine(ReceiveBuffer& out);
  bool HasLine() const { return assembler_.HasLine(); }

  // Sees every line as it is accepted into the queue, cleaned, with its
  // terminator (the replay tool prints them).
  void SetSendObserver(std::function<void(std::string_view)> observer) {
    observer_ = std::move(observer);
  }
  // Sees every line NextLine takes, whole as received (up to the assembler's
  // limit), and whether its line end came (the session recorder).
  void SetReceiveObserver(std::function<void(std::string_view line, bool ended)> observer) {
    receiveObserver_ = std::move(observer);
  }

 private:
  struct Queued {
    std::string line;  // cleaned, with its terminator
    std::optional<std::string> origin;
    // Registration's few lines go in order with the user's, without using up
    // the user's burst.
    bool unpaced = false;
  };
  using Queue = std::deque<Queued>;
  void Refill();
  // Takes the next line to write: a PONG first, always; then user lines, then
  // automatic ones, when `paced` only while the pacing credit allows one.
  // False when none may go.
  bool StartNext(bool paced);
  // Writes what is pending of the current line; true when it went whole.
  bool WritePartial();
  void DropQueues();
  void KeepUnsent(const Queued& queued);
  void Push(Queue& queue, Queued queued);
  bool BacklogBlocked() const { return writeBlocked_ && queuedBytes_ >= kWriteBacklog; }

  const Clock& clock_;
  Pacing pacing_;
  std::unique_ptr<Transport> transport_;
  LineAssembler assembler_;
  Queue pong_, user_, automatic_;
  std::string partialWrite_;  // what is left of the line being written
  Queued partialLine_;        // the whole of it
  SendKind partialKind_ = SendKind::User;
  std::size_t queuedBytes_ = 0;  // in the queues and partialWrite_
  bool writeBlocked_ = false;    // the last write left bytes waiting
  std::optional<std::string> origin_;
  std::vector<UnsentLine> unsent_;
  double credit_ = 0;  // lines that may be written now
  Clock::TimePoint lastCredit_{};
  bool writeFailed_ = false;
  ReadStatus ended_ = ReadStatus::WouldBlock;  // Closed or Failed once the stream ended
  bool TakeLine(ReceiveBuffer& out);

  std::function<void(std::string_view)> observer_;
  std::function<void(std::string_view, bool)> receiveObserver_;
  std::string observedLine_;
  std::unique_ptr<char[]> readBuffer_;  // kReadBlock bytes, made at the first read
};

// The origin of the lines sent while it lives (see Connection::SetOrigin);
// the one before is back afterwards.
class OriginScope {
 public:
  OriginScope(Connection& connection, std::string window)
      : connection_(connection), before_(connection.Origin()) {
    connection_.SetOrigin(std::move(window));
  }
  ~OriginScope() { connection_.SetOrigin(std::move(before_)); }
  OriginScope(const OriginScope&) = delete;
  OriginScope& operator=(const OriginScope&) = delete;

 private:
  Connection& connection_;
  std::optional<std::string> before_;
};

}  // namespace zelko
