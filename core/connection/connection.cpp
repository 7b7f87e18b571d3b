#include "core/connection/connection.h"

#include <algorithm>

namespace zelko {

namespace {

constexpr std::chrono::milliseconds kDrainPause{20};

std::string WithoutTerminator(std::string line) {
  if (line.ends_with(kLineTerminator)) line.resize(line.size() - kLineTerminator.size());
  return line;
}

}  // namespace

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
  writeBlocked_ = false;
  ended_ = ReadStatus::WouldBlock;
}

void Connection::KeepUnsent(const Queued& queued) {
  if (queued.origin) unsent_.push_back(UnsentLine{*queued.origin, WithoutTerminator(queued.line)});
}

// The user's lines that were not written whole are kept; the rest goes.
void Connection::DropQueues() {
  if (!partialWrite_.empty()) KeepUnsent(partialLine_);
  for (const Queued& queued : user_) KeepUnsent(queued);
  pong_.clear();
  user_.clear();
  automatic_.clear();
  partialWrite_.clear();
  partialLine_ = {};
  queuedBytes_ = 0;
}

void Connection::GiveUpQueued() {
  for (const Queued& queued : user_) KeepUnsent(queued);
  for (const Queue* queue : {&pong_, &user_, &automatic_}) {
    for (const Queued& queued : *queue) queuedBytes_ -= queued.line.size();
  }
  pong_.clear();
  user_.clear();
  automatic_.clear();
}

std::vector<UnsentLine> Connection::TakeUnsent() {
  std::vector<UnsentLine> taken;
  taken.swap(unsent_);
  return taken;
}

void Connection::Push(Queue& queue, Queued queued) {
  queuedBytes_ += queued.line.size();
  queue.push_back(std::move(queued));
}

bool Connection::SendLine(std::string_view text, SendKind kind) {
  if (!transport_ || writeFailed_) return false;
  if (kind == SendKind::Automatic) {
    const bool writing = !partialWrite_.empty() && partialKind_ == SendKind::Automatic;
    if (automatic_.size() + (writing ? 1 : 0) >= pacing_.maxAutomatic) return false;
  }
  // Registration's lines wait among the user's, but were typed by nobody.
  const std::size_t max = MaxLineFor(kind);
  const bool registration = kind == SendKind::Registration;
  if (registration) kind = SendKind::User;
  Queued queued{ProtocolLine(text, max),
                kind == SendKind::User && !registration ? origin_ : std::nullopt, registration};
  if (observer_) observer_(queued.line);
  if (kind == SendKind::Pong && queued.line.starts_with("PONG")) {
    // A server that sends PINGs and reads nothing gets one answer, the
    // newest, when it reads again: the queue does not grow. (A keep-alive
    // PING of the client's shares the queue and stays.)
    std::erase_if(pong_, [this](const Queued& old) {
      if (!old.line.starts_with("PONG")) return false;
      queuedBytes_ -= old.line.size();
      return true;
    });
  }
  Push(kind == SendKind::Pong   ? pong_
       : kind == SendKind::User ? user_
                                : automatic_,
       std::move(queued));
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
  const std::size_t taken = std::min(r.taken, partialWrite_.size());
  partialWrite_.erase(0, taken);
  queuedBytes_ -= taken;
  writeBlocked_ = !partialWrite_.empty();
  if (!writeBlocked_) partialLine_ = {};
  return !writeBlocked_;
}

// Answers to PING never wait for credit; they only use it up.
bool Connection::StartNext(bool paced) {
  Queue* queue = nullptr;
  if (!pong_.empty()) {
    queue = &pong_;
    partialKind_ = SendKind::Pong;
  } else if (!user_.empty() && user_.front().unpaced) {
    queue = &user_;
    partialKind_ = SendKind::User;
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
  partialLine_ = std::move(queue->front());
  queue->pop_front();
  partialWrite_ = partialLine_.line;
  if (!partialLine_.unpaced) credit_ = std::max(0.0, credit_ - 1);
  return true;
}

void Connection::Flush() {
  if (!transport_ || writeFailed_) return;
  Refill();
  while (WritePartial() && StartNext(true)) {
  }
}

bool Connection::Drain(std::chrono::milliseconds budget) {
  const Clock::TimePoint deadline = clock_.Now() + budget;
  for (;;) {
    Flush();
    if (!transport_ || writeFailed_) return QueuedLines() == 0;
    if (QueuedLines() == 0) return true;
    const Clock::TimePoint now = clock_.Now();
    if (now >= deadline) return false;
    clock_.SleepFor(std::min<std::chrono::milliseconds>(
        kDrainPause, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
  }
}

void Connection::FlushAll(std::chrono::milliseconds budget) {
  if (!transport_) return;
  const Clock::TimePoint deadline = clock_.Now() + budget;
  for (;;) {
    while (!writeFailed_ && WritePartial() && StartNext(false)) {
    }
    if (writeFailed_ || QueuedLines() == 0) return;
    const Clock::TimePoint now = clock_.Now();
    if (now >= deadline) return;
    clock_.SleepFor(std::min<std::chrono::milliseconds>(
        std::chrono::milliseconds(2),
        std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
  }
}

std::size_t Connection::QueuedLines() const {
  return pong_.size() + user_.size() + automatic_.size() + (partialWrite_.empty() ? 0 : 1);
}

bool Connection::TakeLine(ReceiveBuffer& out) {
  if (!receiveObserver_) return assembler_.NextLine(out);
  bool ended = true;
  if (!assembler_.NextLine(out, observedLine_, ended)) return false;
  receiveObserver_(observedLine_, ended);
  return true;
}

bool Connection::NextLine(ReceiveBuffer& out) {
  if (TakeLine(out)) return true;
  if (!transport_ || ended_ != ReadStatus::WouldBlock) return false;
  Pump();
  return TakeLine(out);
}

ReadStatus Connection::Pump() {
  if (!transport_) return ReadStatus::Closed;
  if (ended_ == ReadStatus::Closed || ended_ == ReadStatus::Failed) return ended_;
  if (writeFailed_) ended_ = ReadStatus::Failed;
  if (!readBuffer_) readBuffer_ = std::make_unique<char[]>(kReadBlock);
  bool read = false;
  while (ended_ == ReadStatus::WouldBlock && assembler_.PendingBytes() < kReadAhead &&
         !BacklogBlocked()) {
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
