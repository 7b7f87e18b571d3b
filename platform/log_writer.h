// Appends text to files in the background: the caller only hands bytes over
// (a short lock, never a disk operation), and a thread of its own writes
// them at least once a second, or sooner when much is waiting. Folders are
// made as needed (0700, files 0600: logs are private conversations), a file
// is opened for appending without following a link and without waiting (only
// a regular file is written: a FIFO would hold the thread, and every log with
// it), and a folder or file that cannot be written is reported once (until a
// write to it succeeds again) while everything else goes on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zelko {

struct LogFailure {
  int file = 0;
  std::string path;
  std::string reason;  // the system's words ("No space left on device")
};

class LogWriter {
 public:
  static constexpr std::chrono::milliseconds kFlushPeriod{1000};
  static constexpr std::size_t kWakeBytes = 1 << 20;  // write at once past this

  LogWriter();
  // Writes what is waiting (within kStopBudget) and ends the thread.
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  static constexpr std::chrono::milliseconds kStopBudget{5000};

  // A file to append to, by number: `name` below `folder`. The folder is the
  // user's own, made and followed as given; the folders within `name` (named
  // by a server) are entered one by one and never through a link. The same
  // path while it is open gives the same number (it is then closed only
  // after as many Close calls).
  int Open(const std::string& folder, const std::string& name);
  // A file whose folders are all the user's own.
  int Open(const std::string& path);
  // Makes `path` an empty file of the user's (0600) without waiting, so that
  // one that cannot be written is told at once; the reason, or empty. Like
  // Open, it refuses anything but a regular file (a FIFO, a device, a link).
  static std::string MakeEmpty(const std::string& path);
  void Append(int file, std::string_view bytes);
  // After what was appended to it, the file's descriptor closes.
  void Close(int file);
  // What failed since the last call.
  std::vector<LogFailure> TakeFailures();
  // Writes everything handed over so far; false when that took longer than
  // `budget` (it goes on in the background).
  bool Flush(std::chrono::milliseconds budget);
  // Bytes handed over and not yet written.
  std::size_t Waiting() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace zelko
