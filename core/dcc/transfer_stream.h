// The two ends of a DCC Send once connected. The sender writes the file in
// blocks as fast as the socket takes them and reads the receiver's
// acknowledgements as they come, never waiting on each; the receiver writes
// what arrives to its file and acknowledges it. Both stop at a deadline and
// go on at the next call, and tell when bytes last moved, so that a peer
// that stopped is noticed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/file_stream.h"
#include "platform/transport.h"

namespace zelko {

inline constexpr std::size_t kDccBlock = 64 * 1024;
// Received bytes the file may still owe before the receiver stops reading
// (the sender is then held back by the connection itself).
inline constexpr std::size_t kDccMaxPendingWrite = 16 << 20;

enum class TransferStatus {
  Running,     // more to do; call again
  Done,        // every byte moved (and, sending, acknowledged)
  PeerClosed,  // the peer went before the end
  Oversent,    // the peer sent more than it offered: cut off (the offered bytes are kept)
  DiskFull,    // the file could not take more; what came before is kept
  FileFailed,  // the file could not be read or written
  NetFailed,   // the connection broke
};

class DccSender {
 public:
  // Sends bytes start..size-1 of the file (already open).
  DccSender(std::unique_ptr<Transport> transport, std::unique_ptr<FileReader> file,
            std::uint64_t start, std::uint64_t size);
  TransferStatus Pump(const Clock& clock, Clock::TimePoint deadline);
  std::uint64_t Sent() const { return sent_; }
  std::uint64_t Acknowledged() const { return acked_; }
  // The last Pump that sent bytes or took an acknowledgement (the first Pump
  // counts as one).
  Clock::TimePoint MovedAt() const { return movedAt_; }

 private:
  TransferStatus Move(const Clock& clock, Clock::TimePoint deadline);
  bool ReadAcks(bool& closed);
  std::unique_ptr<Transport> transport_;
  std::unique_ptr<FileReader> file_;
  std::uint64_t size_;
  std::uint64_t sent_;  // the file position the socket has taken up to
  std::uint64_t acked_;
  std::string block_;  // read from the file, not yet taken by the socket
  std::size_t blockAt_ = 0;
  std::string ackBytes_;  // an acknowledgement not yet whole
  bool seekFailed_ = false;
  bool pumped_ = false;
  Clock::TimePoint movedAt_{};
};

class DccReceiver {
 public:
  // Receives bytes start..size-1 into the file (open at its end, `start` long).
  DccReceiver(std::unique_ptr<Transport> transport, std::unique_ptr<FileWriter> file,
              std::uint64_t start, std::uint64_t size);
  TransferStatus Pump(const Clock& clock, Clock::TimePoint deadline);
  std::uint64_t Received() const { return received_; }
  // The last Pump that received bytes, or that waited for its own file (the
  // first Pump counts as one).
  Clock::TimePoint MovedAt() const { return movedAt_; }

 private:
  TransferStatus Move(const Clock& clock, Clock::TimePoint deadline);
  bool HeldBackByTheFile() const { return file_->Pending() > kDccMaxPendingWrite; }
  // Not reading for its file: held back, or everything here and the file
  // still writing it.
  bool WaitsForTheFile() const {
    return HeldBackByTheFile() || (received_ == size_ && file_->Pending() > 0);
  }
  TransferStatus Store(const char* bytes, std::size_t count);
  TransferStatus StoreFailure();
  void Acknowledge();
  std::unique_ptr<Transport> transport_;
  std::unique_ptr<FileWriter> file_;
  std::uint64_t size_;
  std::uint64_t received_;
  std::uint64_t lastAck_;
  std::string ackOut_;  // acknowledgement bytes the socket has not taken yet
  std::unique_ptr<char[]> buffer_;
  bool pumped_ = false;
  Clock::TimePoint movedAt_{};
};

}  // namespace zelko
