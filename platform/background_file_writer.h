// A file written by a thread of its own, so that a slow or throttled disk
// never holds up the thread that hands the bytes over: Write only queues
// them. A failure of the disk is kept and told at the next Write (or by
// Status); what was written before it stays in the file. Destroying it
// writes what is queued first: nothing handed over is lost.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/file_stream.h"

namespace zelko {

class BackgroundFileWriter final : public FileWriter {
 public:
  explicit BackgroundFileWriter(std::unique_ptr<FileWriter> file);
  ~BackgroundFileWriter() override;
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // Queues the bytes; a failure that has happened meanwhile instead (also
  // for no bytes, which asks for it).
  FileWriteStatus Write(std::string_view bytes) override;
  // What the file holds now (the queued bytes not yet).
  std::uint64_t Size() const override;
  std::size_t Pending() const override;

 private:
  void Run();

  std::unique_ptr<FileWriter> file_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  std::size_t queued_ = 0;
  std::uint64_t written_ = 0;
  FileWriteStatus status_ = FileWriteStatus::Ok;
  bool stopping_ = false;
  std::thread thread_;  // last: it uses the members above
};

}  // namespace zelko
