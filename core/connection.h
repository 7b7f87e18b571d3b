// The connection to the server: its transport, the line assembler for what
// arrives and the paced outgoing queue for what leaves. SendLine is the only
// way out of the program.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/line_assembler.h"
#include "platform/clock.h"
#include "platform/transport.h"
#include "protocol/line_sender.h"
#include "protocol/protocol_line.h"

namespace zelko {

struct Pacing {
  int burst = 5;                                   // lines that may go at once
  std::chrono::milliseconds interval{1000};        // then one line per interval
  std::size_t maxAutomatic = 10;                   // automatic replies waiting at most
  static Pacing Unlimited() { return Pacing{1 << 30, std::chrono::milliseconds(0), 10}; }
};

class Connection final : public LineSender {
 public:
  static constexpr std::size_t kReadBlock = 64 * 1024;
  static constexpr std::size_t kReadAhead = 64 * 1024;

  explicit Connection(const Clock& clock, Pacing pacing = {});
  ~Connection() override;

  // A new connection: the old transport and all it had queued are dropped;
  // the assembler starts empty and the pacing starts afresh.
  void Open(std::unique_ptr<Transport> transport);
  // Drops the transport (closing its socket), the queue and unread lines.
  void Close();
  bool IsOpen() const { return transport_ != nullptr; }
  // Takes effect for what is sent from now on.
  void SetPacing(Pacing pacing) { pacing_ = pacing; }

  // Cleans the line (ProtocolLine), queues it by kind and writes what the
  // pacing allows at once. False when not open, or when an automatic reply
  // finds maxAutomatic already waiting. Lines go out answers to PING first,
  // then the user's, then automatic ones; each kind in order, never split.
  bool SendLine(std::string_view text, SendKind kind) override;
  // Writes what the pacing allows now; called on every tick.
  void Flush();
  // Everything queued, ignoring the pacing, within `budget` of real time
  // (program end). Waits in short sleeps while the transport takes nothing.
  void FlushAll(std::chrono::milliseconds budget);
  std::size_t QueuedLines() const;

  // Reads what has arrived (in blocks, but not while kReadAhead bytes of
  // complete lines are still waiting, so that a flood stays in the socket)
  // into the assembler. Returns Closed or Failed once the stream has ended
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

 private:
  using Queue = std::deque<std::string>;
  void Refill();
  // Takes the next line to write: a PONG first, always; then user lines, then
  // automatic ones, when `paced` only while the pacing credit allows one.
  // False when none may go.
  bool StartNext(bool paced);
  // Writes what is pending of the current line; true when it went whole.
  bool WritePartial();
  void DropQueues();

  const Clock& clock_;
  Pacing pacing_;
  std::unique_ptr<Transport> transport_;
  LineAssembler assembler_;
  Queue pong_, user_, automatic_;
  std::string partialWrite_;  // what is left of the line being written
  SendKind partialKind_ = SendKind::User;
  double credit_ = 0;         // lines that may be written now
  Clock::TimePoint lastCredit_{};
  bool writeFailed_ = false;
  ReadStatus ended_ = ReadStatus::WouldBlock;  // Closed or Failed once the stream ended
  std::function<void(std::string_view)> observer_;
  std::unique_ptr<char[]> readBuffer_;  // kReadBlock bytes, made at the first read
};

}  // namespace zelko
