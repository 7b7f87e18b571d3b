#include "core/connection.h"

#include <algorithm>
#include <thread>

namespace zelko {

Connection::Connection(const Clock& clock, Pacing pacing) : clock_(clock), pacing_(pacing) {}

Connection::~Connection() = default;

void Connection::Open(std::unique_ptr<Transport> transport) {
  Close();
  transport_ = std::move(transport);
  credit_ = pacing_.burst;
  lastCredit_ = clock_.Now();
}

void Connection::Close() {
  transport_.reset();
  DropQueues();
  assembler_.Reset();
  writeFailed_ = false;
  ended_ = ReadStatus::WouldBlock;
}

void Connection::DropQueues() {
  pong_.clear();
  user_.clear();
  automatic_.clear();
  partialWrite_.clear();
}

bool Connection::SendLine(std::string_view text, SendKind kind) {
  if (!transport_ || writeFailed_) return false;
  if (kind == SendKind::Automatic) {
    const bool writing = !partialWrite_.empty() && partialKind_ == SendKind::Automatic;
    if (automatic_.size() + (writing ? 1 : 0) >= pacing_.maxAutomatic) return false;
  }
  Queue& queue = kind == SendKind::Pong ? pong_ : kind == SendKind::User ? user_ : automatic_;
  std::string line = ProtocolLine(text);
  if (observer_) observer_(line);
  queue.push_back(std::move(line));
  Flush();
  return true;
}

// A token bucket: `burst` lines at once, then one more per interval.
void Connection::Refill() {
  const Clock::TimePoint now = clock_.Now();
  if (pacing_.interval.count() <= 0) {
    credit_ = pacing_.burst;
  } else if (now > lastCredit_) {
    const double earned = std::chrono::duration<double>(now - lastCredit_) /
                          std::chrono::duration<double>(pacing_.interval);
    credit_ = std::min<double>(pacing_.burst, credit_ + earned);
  }
  lastCredit_ = now;
}

bool Connection::WritePartial() {
  if (partialWrite_.empty()) return true;
  const WriteResult r = transport_->Write(partialWrite_);
  if (r.failed) {
    writeFailed_ = true;
    return false;
  }
  partialWrite_.erase(0, r.taken);
  return partialWrite_.empty();
}

// Answers to PING never wait for credit; they only use it up.
bool Connection::StartNext(bool paced) {
  Queue* queue = nullptr;
  if (!pong_.empty()) {
    queue = &pong_;
    partialKind_ = SendKind::Pong;
  } else if (paced && credit_ < 1) {
    return false;
  } else if (!user_.empty()) {
    queue = &user_;
    partialKind_ = SendKind::User;
  } else if (!automatic_.empty()) {
    queue = &automatic_;
    partialKind_ = SendKind::Automatic;
  } else {
    return false;
  }
  partialWrite_ = std::move(queue->front());
  queue->pop_front();
  credit_ = std::max(0.0, credit_ - 1);
  return true;
}

void Connection::Flush() {
  if (!transport_ || writeFailed_) return;
  Refill();
  while (WritePartial() && StartNext(true)) {
  }
}

void Connection::FlushAll(std::chrono::milliseconds budget) {
  if (!transport_) return;
  const auto deadline = std::chrono::steady_clock::now() + budget;
  for (;;) {
    while (!writeFailed_ && WritePartial() && StartNext(false)) {
    }
    if (writeFailed_ || QueuedLines() == 0) return;
    if (std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::size_t Connection::QueuedLines() const {
  return pong_.size() + user_.size() + automatic_.size() + (partialWrite_.empty() ? 0 : 1);
}

bool Connection::NextLine(ReceiveBuffer& out) {
  if (assembler_.NextLine(out)) return true;
  if (!transport_ || ended_ != ReadStatus::WouldBlock) return false;
  Pump();
  return assembler_.NextLine(out);
}

ReadStatus Connection::Pump() {
  if (!transport_) return ReadStatus::Closed;
  if (ended_ == ReadStatus::Closed || ended_ == ReadStatus::Failed) return ended_;
  if (writeFailed_) ended_ = ReadStatus::Failed;
  if (!readBuffer_) readBuffer_ = std::make_unique<char[]>(kReadBlock);
  bool read = false;
  while (ended_ == ReadStatus::WouldBlock && assembler_.PendingBytes() < kReadAhead) {
    const ReadResult r = transport_->Read(readBuffer_.get(), kReadBlock);
    if (r.status == ReadStatus::WouldBlock || (r.status == ReadStatus::Data && r.bytes == 0)) break;
    if (r.status == ReadStatus::Data) {
      assembler_.Feed(std::string_view(readBuffer_.get(), std::min(r.bytes, kReadBlock)));
      read = true;
    } else {
      ended_ = r.status;
    }
  }
  if (ended_ != ReadStatus::WouldBlock) {
    assembler_.Finish();
    return ended_;
  }
  return read ? ReadStatus::Data : ReadStatus::WouldBlock;
}

}  // namespace zelko
