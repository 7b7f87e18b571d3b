#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <utility>

namespace zelko {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

FileWrite Unwritable(int errorNumber) {
  return FileWrite{FileError::Unwritable, std::strerror(errorNumber)};
}

FileError OpenError() {
  return errno == ENOENT || errno == ENOTDIR ? FileError::Missing : FileError::Unreadable;
}

// Opens a regular file for reading; -1 and the reason otherwise. The name is
// looked at before it is opened, so that a FIFO or device is never opened at
// all; the open itself does not block either, and what was opened is checked
// again.
int OpenRegular(const std::string& path, FileError& error, off_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = OpenError();
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = FileError::NotRegular;
    return -1;
  }
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = OpenError();
    return -1;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISREG(st.st_mode) ? FileError::Unreadable : FileError::NotRegular;
    return -1;
  }
  error = FileError::None;
  size = st.st_size;
  return fd.release();
}

// Up to `limit` bytes; true when the end of the file came first.
bool ReadUpTo(int fd, std::size_t limit, std::string& content, bool& failed) {
  char buffer[65536];
  while (content.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - content.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      failed = true;
      return false;
    }
    if (n == 0) return true;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return false;
}

}  // namespace

FileRead ReadClientFile(const std::string& path, std::size_t maxSize) {
  FileRead read;
  off_t size = 0;
  const FileDescriptor fd(OpenRegular(path, read.error, size));
  if (fd.get() < 0) return read;
  if (size < 0 || static_cast<std::size_t>(size) > maxSize) {
    read.error = FileError::TooLarge;
    return read;
  }
  // One byte more than the cap tells a file that grew meanwhile.
  bool failed = false;
  const bool ended = ReadUpTo(fd.get(), maxSize + 1, read.content, failed);
  if (failed || (!ended && read.content.size() > maxSize)) {
    read.error = failed ? FileError::Unreadable : FileError::TooLarge;
    read.content.clear();
  }
  return read;
}

FileRead ReadFileStart(const std::string& path, std::size_t count) {
  FileRead read;
  off_t size = 0;
  const FileDescriptor fd(OpenRegular(path, read.error, size));
  if (fd.get() < 0) return read;
  bool failed = false;
  ReadUpTo(fd.get(), count, read.content, failed);
  if (failed) {
    read.error = FileError::Unreadable;
    read.content.clear();
  }
  return read;
}

FileWrite WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode) {
  // The temporary file is new and ours: mkstemp creates it exclusively under
  // a name of its own choosing in the target's folder (rename stays atomic).
  std::string temporary = path + ".XXXXXX";
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) return Unwritable(errno);
  // The first step that fails gives the reason.
  int failure = 0;
  const auto step = [&failure](bool done) {
    if (!done && failure == 0) failure = errno != 0 ? errno : EIO;
    return failure == 0;
  };
  // mkstemp makes it private; the file gets the mode asked for, as a file
  // created with it would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  step(::fchmod(fd.get(), static_cast<mode_t>(mode) & ~mask) == 0);
  std::size_t written = 0;
  while (failure == 0 && written < content.size()) {
    const ssize_t n = ::write(fd.get(), content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (step(n > 0)) written += static_cast<std::size_t>(n);
  }
  if (failure == 0) step(::fsync(fd.get()) == 0);
  step(::close(fd.release()) == 0);
  if (failure == 0) step(std::rename(temporary.c_str(), path.c_str()) == 0);
  if (failure == 0) return {};
  ::unlink(temporary.c_str());
  return Unwritable(failure);
}

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

std::vector<std::string> SplitTextLines(std::string_view content, std::size_t maxLine,
                                        std::size_t maxLines, std::size_t& skipped) {
  std::vector<std::string> lines;
  skipped = 0;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    if (lines.size() < maxLines) {
      std::string_view line = content.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.emplace_back(line.substr(0, std::min(line.size(), maxLine)));
    } else {
      ++skipped;
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace zelko
