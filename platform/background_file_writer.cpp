#include "platform/background_file_writer.h"

namespace zelko {

BackgroundFileWriter::BackgroundFileWriter(std::unique_ptr<FileWriter> file)
    : file_(std::move(file)), written_(file_->Size()), thread_([this] { Run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

FileWriteStatus BackgroundFileWriter::Write(std::string_view bytes) {
  {
    const std::lock_guard lock(mutex_);
    if (status_ != FileWriteStatus::Ok) return status_;
    if (bytes.empty()) return FileWriteStatus::Ok;
    queue_.emplace_back(bytes);
    queued_ += bytes.size();
  }
  wake_.notify_one();
  return FileWriteStatus::Ok;
}

std::uint64_t BackgroundFileWriter::Size() const {
  const std::lock_guard lock(mutex_);
  return written_;
}

std::size_t BackgroundFileWriter::Pending() const {
  const std::lock_guard lock(mutex_);
  return queued_;
}

void BackgroundFileWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and everything is written
    std::string block = std::move(queue_.front());
    queue_.pop_front();
    const FileWriteStatus before = status_;
    lock.unlock();
    // After a failure the rest is dropped: the file keeps what came before.
    const FileWriteStatus result = before != FileWriteStatus::Ok ? before : file_->Write(block);
    const std::uint64_t size = file_->Size();
    lock.lock();
    queued_ -= block.size();
    written_ = size;
    if (result != FileWriteStatus::Ok) status_ = result;
  }
}

}  // namespace zelko
