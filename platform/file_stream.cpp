#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/background_file_writer.h"

namespace zelko {

namespace {

std::string ErrorText() { return std::strerror(errno); }

class PosixWriter final : public FileWriter {
 public:
  PosixWriter(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixWriter() override { ::close(fd_); }

  FileWriteStatus Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        return errno == ENOSPC || errno == EDQUOT ? FileWriteStatus::DiskFull
                                                  : FileWriteStatus::Failed;
      size_ += static_cast<std::uint64_t>(n);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return FileWriteStatus::Ok;
  }
  std::uint64_t Size() const override { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
};

class PosixReader final : public FileReader {
 public:
  PosixReader(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixReader() override { ::close(fd_); }

  std::optional<std::size_t> Read(char* buffer, std::size_t capacity) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) return std::nullopt;
    }
  }
  bool Seek(std::uint64_t position) override {
    return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
  }
  std::uint64_t Size() const override { return size_; }

 private:
  int fd_;
  std::uint64_t size_;
};

// The open file is a regular file; its size in `size`. Closes it otherwise.
bool IsRegular(int fd, std::uint64_t& size, std::string& error) {
  struct stat s {};
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return false;
  }
  size = static_cast<std::uint64_t>(s.st_size);
  return true;
}

}  // namespace

std::unique_ptr<FileWriter> PosixFileStore::CreateNew(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = ErrorText();
    return nullptr;
  }
  return std::make_unique<BackgroundFileWriter>(std::make_unique<PosixWriter>(fd, 0));
}

std::unique_ptr<FileWriter> PosixFileStore::Append(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = ErrorText();
    return nullptr;
  }
  std::uint64_t size = 0;
  if (!IsRegular(fd, size, error)) return nullptr;
  return std::make_unique<BackgroundFileWriter>(std::make_unique<PosixWriter>(fd, size));
}

std::unique_ptr<FileReader> PosixFileStore::OpenToRead(const std::string& path,
                                                       std::string& error) {
  // Non-blocking so that a FIFO at the path cannot hold the open; refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = ErrorText();
    return nullptr;
  }
  std::uint64_t size = 0;
  if (!IsRegular(fd, size, error)) return nullptr;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<PosixReader>(fd, size);
}

std::optional<std::uint64_t> PosixFileStore::RegularFileSize(const std::string& path) {
  struct stat s {};
  if (::lstat(path.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(s.st_size);
}

bool PosixFileStore::Exists(const std::string& path) {
  struct stat s {};
  return ::lstat(path.c_str(), &s) == 0;
}

bool PosixFileStore::MakeFolder(const std::string& path, std::string& error) {
  if (::mkdir(path.c_str(), 0755) == 0) return true;
  struct stat s {};
  if (errno == EEXIST && ::stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode)) return true;
  error = errno == EEXIST ? "not a folder" : ErrorText();
  return false;
}

std::string BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace zelko
