#include "platform/log_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>

#include "platform/signals.h"

namespace zelko {

namespace {

std::string ErrorText(int error) {
  char buffer[256];
  // The GNU form returns the text, which may or may not be in `buffer`.
  return ::strerror_r(error, buffer, sizeof buffer);
}

// Every folder on the way to `path`; the error of the first that is missing
// and cannot be made (a file standing in the way gives ENOTDIR).
int MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

constexpr std::string_view kNotRegular = "not a regular file";

// The folder `name` in `parent`, made when missing and entered without
// following a link (a link there is refused as the file itself would be).
int EnterFolder(int parent, const std::string& name, std::string& reason) {
  if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = ErrorText(errno);
    return -1;
  }
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) return fd;
  const int error = errno;
  struct stat s {};
  const bool link = ::fstatat(parent, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(s.st_mode);
  reason = ErrorText(link ? ELOOP : error);
  return -1;
}

// The log file `name` in `folder`, opened for appending, or -1 and the
// reason. Opening never waits (O_NONBLOCK: a FIFO without a reader fails at
// once with ENXIO) and anything but a regular file is refused.
int OpenFileIn(int folder, const std::string& name, std::string& reason) {
  const int fd = ::openat(
      folder, name.c_str(),
      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
  if (fd < 0) {
    reason = errno == ENXIO ? std::string(kNotRegular) : ErrorText(errno);
    return -1;
  }
  struct stat s {};
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    ::close(fd);
    reason = kNotRegular;
    return -1;
  }
  return fd;
}

// The file at `path`, whose first `ownLength` bytes name the user's own
// folder: that is made as a path and followed as given; what lies below it
// is walked one folder at a time from descriptors, so that no link on the
// way is followed, whenever it was planted.
int OpenLogFile(const std::string& path, std::size_t ownLength, std::string& reason) {
  std::string own = path.substr(0, ownLength);
  if (own.empty()) own = ".";
  if (const int error = MakeFolders(own + "/"); error != 0) {
    reason = ErrorText(error);
    return -1;
  }
  int folder = ::open(own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    reason = ErrorText(errno);
    return -1;
  }
  std::size_t start = ownLength;
  while (start < path.size() && path[start] == '/') ++start;
  for (std::size_t slash = path.find('/', start); slash != std::string::npos;
       slash = path.find('/', start)) {
    const int inner = EnterFolder(folder, path.substr(start, slash - start), reason);
    ::close(folder);
    if (inner < 0) return -1;
    folder = inner;
    start = slash + 1;
  }
  const int fd = OpenFileIn(folder, path.substr(start), reason);
  ::close(folder);
  return fd;
}

// What the writer thread keeps of one file.
struct FileState {
  std::string path;
  std::size_t ownLength = 0;  // the user's folder: path's first bytes
  int users = 0;              // Open minus Close, as the caller sees it
  int fd = -1;
  bool failing = false;  // reported; quiet until a write succeeds
  bool midLine = false;  // the last write ended inside a line
  std::size_t lost = 0;  // bytes dropped since the failure
  std::string reason;
};

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

struct LogWriter::Shared {
  struct Piece {
    int file;
    std::string bytes;
    bool close = false;
  };

  mutable std::mutex mutex;
  std::condition_variable wake;     // to the thread: work or stop
  std::condition_variable written;  // to callers of Flush
  std::deque<Piece> pending;
  std::size_t pendingBytes = 0;
  std::uint64_t handedOver = 0;  // pieces handed over, ever
  std::uint64_t done = 0;        // pieces the thread has carried out
  bool flushWanted = false;
  bool stop = false;
  std::vector<LogFailure> failures;
  // Paths and numbers; only the caller's side touches these.
  std::map<std::string, int> open;
  struct Place {
    std::string path;
    std::size_t ownLength;
  };
  std::map<int, Place> places;
  std::map<int, int> users;
  int nextFile = 1;
  // The thread's own.
  std::map<int, FileState> files;

  void Run();
  void Carry(Piece& piece);
  bool WriteAll(FileState& file, std::string_view bytes);
  void Fail(int number, FileState& file, std::string reason);
};

void LogWriter::Shared::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait_for(lock, kFlushPeriod,
                  [&] { return stop || flushWanted || pendingBytes >= kWakeBytes; });
    flushWanted = false;
    std::deque<Piece> work;
    work.swap(pending);
    pendingBytes = 0;
    const bool stopping = stop;
    lock.unlock();
    for (Piece& piece : work) Carry(piece);
    lock.lock();
    done += work.size();
    written.notify_all();
    if (stopping && pending.empty()) break;
  }
  for (auto& [number, file] : files) {
    if (file.fd >= 0) ::close(file.fd);
  }
}

void LogWriter::Shared::Fail(int number, FileState& file, std::string reason) {
  file.reason = std::move(reason);
  if (file.fd >= 0) {
    ::close(file.fd);  // opened afresh next time: the folder may be back
    file.fd = -1;
  }
  if (file.failing) return;
  file.failing = true;
  std::lock_guard guard(mutex);
  failures.push_back(LogFailure{number, file.path, file.reason});
}

bool LogWriter::Shared::WriteAll(FileState& file, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      file.lost += bytes.size();
      return false;
    }
    file.midLine = bytes[static_cast<std::size_t>(n) - 1] != '\n';
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void LogWriter::Shared::Carry(Piece& piece) {
  FileState& file = files[piece.file];
  if (file.path.empty()) {
    std::lock_guard guard(mutex);
    const Place& place = places[piece.file];
    file.path = place.path;
    file.ownLength = place.ownLength;
  }
  if (piece.close) {
    if (file.fd >= 0) ::close(file.fd);
    files.erase(piece.file);
    std::lock_guard guard(mutex);
    places.erase(piece.file);
    return;
  }
  if (file.fd < 0) {
    std::string reason;
    file.fd = OpenLogFile(file.path, file.ownLength, reason);
    if (file.fd < 0) {
      file.lost += piece.bytes.size();
      Fail(piece.file, file, std::move(reason));
      return;
    }
  }
  if (file.failing) {
    // Back after a failure: the gap is marked where it is.
    std::string mark = file.midLine ? "\n" : "";
    mark += LocalStamp() + " [CLIENT] " + std::to_string(file.lost) +
            " bytes of this log could not be written (" + file.reason + ")\n";
    if (!WriteAll(file, mark)) {
      Fail(piece.file, file, ErrorText(errno));
      file.lost += piece.bytes.size();
      return;
    }
    file.failing = false;
    file.lost = 0;
  }
  if (!WriteAll(file, piece.bytes)) Fail(piece.file, file, ErrorText(errno));
}

std::string LogWriter::MakeEmpty(const std::string& path) {
  std::string reason;
  const int fd = OpenFileIn(AT_FDCWD, path, reason);
  if (fd < 0) return reason;
  const bool emptied = ::ftruncate(fd, 0) == 0;
  const int error = errno;
  ::close(fd);
  return emptied ? std::string() : ErrorText(error);
}

LogWriter::LogWriter() : shared_(std::make_shared<Shared>()) {
  IgnoreFileSizeSignal();
  thread_ = std::thread([shared = shared_] { shared->Run(); });
}

LogWriter::~LogWriter() {
  {
    std::lock_guard guard(shared_->mutex);
    shared_->stop = true;
  }
  shared_->wake.notify_all();
  // A disk that hangs must not hang the program's end: after the budget the
  // thread is left to finish on its own (it holds the shared state).
  std::unique_lock lock(shared_->mutex);
  const std::uint64_t target = shared_->handedOver;
  const bool finished =
      shared_->written.wait_for(lock, kStopBudget, [&] { return shared_->done >= target; });
  lock.unlock();
  if (finished) {
    thread_.join();
  } else {
    thread_.detach();
  }
}

int LogWriter::Open(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return Open(std::string(), path);
  return Open(path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1));
}

int LogWriter::Open(const std::string& folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  const std::size_t ownLength = path.size();
  path += name;
  std::lock_guard guard(shared_->mutex);
  const auto known = shared_->open.find(path);
  if (known != shared_->open.end()) {
    ++shared_->users[known->second];
    return known->second;
  }
  const int number = shared_->nextFile++;
  shared_->open[path] = number;
  shared_->places[number] = Shared::Place{path, ownLength};
  shared_->users[number] = 1;
  return number;
}

void LogWriter::Append(int file, std::string_view bytes) {
  if (bytes.empty()) return;
  std::lock_guard guard(shared_->mutex);
  std::deque<Shared::Piece>& pending = shared_->pending;
  if (!pending.empty() && pending.back().file == file && !pending.back().close) {
    pending.back().bytes.append(bytes);
  } else {
    pending.push_back(Shared::Piece{file, std::string(bytes)});
    ++shared_->handedOver;
  }
  // Woken once as the bytes pass the mark, not again for every piece after.
  const bool crossing = shared_->pendingBytes < kWakeBytes;
  shared_->pendingBytes += bytes.size();
  if (crossing && shared_->pendingBytes >= kWakeBytes) shared_->wake.notify_one();
}

void LogWriter::Close(int file) {
  std::lock_guard guard(shared_->mutex);
  const auto users = shared_->users.find(file);
  if (users == shared_->users.end() || --users->second > 0) return;
  shared_->users.erase(users);
  shared_->open.erase(shared_->places[file].path);
  shared_->pending.push_back(Shared::Piece{file, std::string(), true});
  ++shared_->handedOver;
}

std::vector<LogFailure> LogWriter::TakeFailures() {
  std::lock_guard guard(shared_->mutex);
  std::vector<LogFailure> taken;
  taken.swap(shared_->failures);
  return taken;
}

bool LogWriter::Flush(std::chrono::milliseconds budget) {
  std::unique_lock lock(shared_->mutex);
  const std::uint64_t target = shared_->handedOver;
  shared_->flushWanted = true;
  shared_->wake.notify_one();
  return shared_->written.wait_for(lock, budget, [&] { return shared_->done >= target; });
}

std::size_t LogWriter::Waiting() const {
  std::lock_guard guard(shared_->mutex);
  return shared_->pendingBytes;
}

}  // namespace zelko
