/*
 * Moves the bytes of one DCC file transfer over a connected transport, a slice at a time. At both
 * ends Pump wraps Move: Move does the work until the deadline, a full or empty socket, or an end,
 * and Pump compares the counters before and after to stamp movedAt_. All counters are positions in
 * the whole file, so a resumed transfer begins at start rather than zero. Running asks for another
 * Pump; any other status is final for the caller.
 */
#include "core/dcc/transfer_stream.h"

#include <algorithm>

#include "protocol/dcc_ack.h"

namespace zelko {

DccSender::DccSender(std::unique_ptr<Transport> transport, std::unique_ptr<FileReader> file,
                     std::uint64_t start, std::uint64_t size)
    : transport_(std::move(transport)), file_(std::move(file)), size_(size), sent_(start),
      acked_(start) {
  // A constructor has no status to return, so a failed seek is remembered and the first Move
  // reports it as FileFailed.
  seekFailed_ = start > 0 && !file_->Seek(start);
}

// Whole acknowledgements that have arrived; `closed` when the peer has gone.
bool DccSender::ReadAcks(bool& closed) {
  char buffer[4096];
  for (;;) {
    const ReadResult r = transport_->Read(buffer, sizeof buffer);
    if (r.status == ReadStatus::WouldBlock) return true;
    if (r.status != ReadStatus::Data) {
      closed = r.status == ReadStatus::Closed;
      return false;
    }
    ackBytes_.append(buffer, r.bytes);
    std::size_t at = 0;
    // Reads may cut an acknowledgement anywhere: of two and a half, two are decoded and the half
    // stays in ackBytes_ until its rest arrives.
    for (; at + kDccAckSize <= ackBytes_.size(); at += kDccAckSize) {
      const std::uint64_t full = ExtendDccAck(DecodeDccAck(ackBytes_.data() + at), sent_);
      // Acknowledgements are running totals, so the highest one counts and a lower one cannot take
      // acked_ back.
      acked_ = std::max(acked_, full);
    }
    ackBytes_.erase(0, at);
  }
}

TransferStatus DccSender::Pump(const Clock& clock, Clock::TimePoint deadline) {
  const std::uint64_t sent = sent_, acked = acked_;
  const TransferStatus status = Move(clock, deadline);
  // The first call stamps the time whatever happened, or the stall check would measure from the
  // clock's zero point.
  if (!pumped_ || sent_ != sent || acked_ != acked) movedAt_ = clock.Now();
  pumped_ = true;
  return status;
}

TransferStatus DccSender::Move(const Clock& clock, Clock::TimePoint deadline) {
  if (seekFailed_) return TransferStatus::FileFailed;
  do {
    bool closed = false;
    if (!ReadAcks(closed)) {
      // Only what the receiver acknowledged is known to be there.
      if (acked_ >= size_) return TransferStatus::Done;
      return closed ? TransferStatus::PeerClosed : TransferStatus::NetFailed;
    }
    // Nothing is left to write, only acknowledgements to await. An empty file, or one resumed at
    // its very end, is Done here at once.
    if (sent_ == size_) {
      return acked_ >= size_ ? TransferStatus::Done : TransferStatus::Running;
    }
    // The file is read again only when the socket has taken the whole block. If it takes 10000 of
    // 65536 bytes, blockAt_ becomes 10000 and the next write goes on from there.
    if (blockAt_ == block_.size()) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(kDccBlock, size_ - sent_));
      block_.resize(want);
      const std::optional<std::size_t> n = file_->Read(block_.data(), want);
      if (!n || *n == 0) return TransferStatus::FileFailed;  // unreadable, or shorter than offered
      // A read may return less than asked; the rest of the buffer must not be sent.
      block_.resize(*n);
      blockAt_ = 0;
    }
    const WriteResult w = transport_->Write(std::string_view(block_).substr(blockAt_));
    if (w.failed) return TransferStatus::NetFailed;
    blockAt_ += w.taken;
    sent_ += w.taken;
    if (w.taken == 0) return TransferStatus::Running;  // the socket is full: next tick
  } while (clock.Now() < deadline);
  return TransferStatus::Running;
}

// lastAck_ begins at start, so the part already on disk is not acknowledged until new bytes follow
// it.
DccReceiver::DccReceiver(std::unique_ptr<Transport> transport, std::unique_ptr<FileWriter> file,
                         std::uint64_t start, std::uint64_t size)
    : transport_(std::move(transport)), file_(std::move(file)), size_(size), received_(start),
      lastAck_(start), buffer_(new char[kDccBlock]) {}

TransferStatus DccReceiver::Store(const char* bytes, std::size_t count) {
  const std::uint64_t room = size_ - received_;
  // With room for 10 bytes and 15 arriving, 10 are stored and the result is Oversent. This needs
  // received_ never to pass size_, or room would wrap.
  const std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(room, count));
  const FileWriteStatus written = file_->Write(std::string_view(bytes, keep));
  if (written != FileWriteStatus::Ok) {
    received_ = file_->Size();  // the part written before the failure is kept and counted
    return written == FileWriteStatus::DiskFull ? TransferStatus::DiskFull
                                                : TransferStatus::FileFailed;
  }
  received_ += keep;
  return keep < count ? TransferStatus::Oversent : TransferStatus::Running;
}

// A failure of the file found meanwhile (writing in the background).
TransferStatus DccReceiver::StoreFailure() {
  // An empty write adds nothing and serves only to fetch the status.
  const FileWriteStatus written = file_->Write({});
  if (written == FileWriteStatus::Ok) return TransferStatus::Running;
  // Falls back to what the file really holds, since bytes counted earlier may not have been
  // written.
  received_ = file_->Size();
  return written == FileWriteStatus::DiskFull ? TransferStatus::DiskFull
                                              : TransferStatus::FileFailed;
}

void DccReceiver::Acknowledge() {
  // One acknowledgement covers everything stored since the last one, however many reads that took.
  if (received_ != lastAck_) {
    const auto ack = EncodeDccAck(received_);
    ackOut_.append(ack.data(), ack.size());
    lastAck_ = received_;
  }
  if (ackOut_.empty()) return;
  const WriteResult w = transport_->Write(ackOut_);
  // What the socket did not take waits for the next call. After a failed write the queue is
  // emptied, as Move reports Done only when nothing is queued.
  ackOut_.erase(0, w.failed ? ackOut_.size() : w.taken);
}

TransferStatus DccReceiver::Pump(const Clock& clock, Clock::TimePoint deadline) {
  const std::uint64_t received = received_;
  const TransferStatus status = Move(clock, deadline);
  // Waiting for its own file, the receiver does not read: the sender waits
  // for it, not the other way round.
  if (!pumped_ || received_ != received || WaitsForTheFile()) movedAt_ = clock.Now();
  pumped_ = true;
  return status;
}

TransferStatus DccReceiver::Move(const Clock& clock, Clock::TimePoint deadline) {
  TransferStatus status = TransferStatus::Running;
  do {
    // Leaving bytes unread fills the connection, which slows the sender down while the file
    // catches up.
    if (received_ == size_ || HeldBackByTheFile()) break;
    const ReadResult r = transport_->Read(buffer_.get(), kDccBlock);
    if (r.status == ReadStatus::WouldBlock) break;
    if (r.status != ReadStatus::Data) {
      status = r.status == ReadStatus::Closed ? TransferStatus::PeerClosed
                                              : TransferStatus::NetFailed;
      break;
    }
    status = Store(buffer_.get(), r.bytes);
  } while (status == TransferStatus::Running && clock.Now() < deadline);
  // Bytes kept from an oversending peer are acknowledged too; after other endings nothing more is
  // sent.
  if (status == TransferStatus::Running || status == TransferStatus::Oversent) Acknowledge();
  if (status == TransferStatus::Running) status = StoreFailure();
  if (status == TransferStatus::Running && received_ == size_) {
    // Everything is here: done once the file has it all and the last
    // acknowledgement has gone out. Bytes after the end are the sender
    // sending more than it offered.
    const ReadResult r = transport_->Read(buffer_.get(), 1);
    // Only data matters here: a peer that has already closed does not spoil a complete file.
    if (r.status == ReadStatus::Data) return TransferStatus::Oversent;
    return ackOut_.empty() && file_->Pending() == 0 ? TransferStatus::Done
                                                    : TransferStatus::Running;
  }
  return status;
}

}  // namespace zelko
