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
  explicit Connection(const Clock& clock, Pacing pacing = {});
  ~Connection() override;

  // A new connection: the old transport and all it had queued are dropped;
  // the assembler starts empty.
  void Open(std::unique_ptr<Transport> transport);
  // Drops the transport (closing its socket) and the queue.
  void Close();
  bool IsOpen() const { return transport_ != nullptr; }

  // Cleans the line (ProtocolLine), queues it by kind and writes what the
  // pacing allows at once. False when not open, or when an automatic reply
  // finds maxAutomatic already waiting.
  bool SendLine(std::string_view text, SendKind kind) override;
  // Writes what the pacing allows now; called on every tick.
  void Flush();
  // Everything queued, paced or not, within `budget` (program end).
  void FlushAll(std::chrono::milliseconds budget);
  std::size_t QueuedLines() const;

  // Reads what has arrived (in blocks, but not while many complete lines are
  // still waiting) into the assembler. Returns Closed or Failed once the
  // stream has ended; WouldBlock or Data otherwise.
  ReadStatus Pump();
  bool NextLine(ReceiveBuffer& out) { return assembler_.NextLine(out); }
  bool HasLine() const { return assembler_.HasLine(); }

  // Sees every line as it is accepted into the queue, cleaned, with its
  // terminator (the replay tool prints them).
  void SetSendObserver(std::function<void(std::string_view)> observer) {
    observer_ = std::move(observer);
  }

 private:
  struct Queued {
    std::string bytes;
    SendKind kind;
  };
  bool WriteFront();

  const Clock& clock_;
  Pacing pacing_;
  std::unique_ptr<Transport> transport_;
  LineAssembler assembler_;
  std::deque<std::string> pong_, user_, automatic_;
  std::string partialWrite_;  // bytes of a line the transport took only in part
  double credit_ = 0;         // lines that may be written now
  Clock::TimePoint lastCredit_{};
  std::function<void(std::string_view)> observer_;
};

}  // namespace zelko
