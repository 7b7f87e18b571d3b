// Files as DCC moves them: read from the start or a position, written at the
// end, in large blocks. A full disk is told apart from other failures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelko {

enum class FileWriteStatus { Ok, DiskFull, Failed };

class FileWriter {
 public:
  virtual ~FileWriter() = default;
  // All of `bytes`, or a failure (what was written before it stays).
  virtual FileWriteStatus Write(std::string_view bytes) = 0;
  // What the file holds.
  virtual std::uint64_t Size() const = 0;
  // Bytes taken by Write and not in the file yet (a writer in the background).
  virtual std::size_t Pending() const { return 0; }
};

class FileReader {
 public:
  virtual ~FileReader() = default;
  // Up to `capacity` bytes from the current position; 0 at the end, nothing
  // on a failure.
  virtual std::optional<std::size_t> Read(char* buffer, std::size_t capacity) = 0;
  virtual bool Seek(std::uint64_t position) = 0;
  virtual std::uint64_t Size() const = 0;
};

// Where transfers find their files; the tests put a disk that fills in its place.
class FileStore {
 public:
  virtual ~FileStore() = default;
  // A new file that did not exist (never through a link); nothing, and
  // `error` set, otherwise.
  virtual std::unique_ptr<FileWriter> CreateNew(const std::string& path, std::string& error) = 0;
  // An existing regular file, written at its end (never through a link).
  virtual std::unique_ptr<FileWriter> Append(const std::string& path, std::string& error) = 0;
  // A regular file to send.
  virtual std::unique_ptr<FileReader> OpenToRead(const std::string& path, std::string& error) = 0;
  // The size of a regular file; nothing when there is none at the path.
  virtual std::optional<std::uint64_t> RegularFileSize(const std::string& path) = 0;
  // True when anything at all is at the path (a link or a folder too).
  virtual bool Exists(const std::string& path) = 0;
  // The folder, made when missing (its parent must exist); false on failure.
  virtual bool MakeFolder(const std::string& path, std::string& error) = 0;
};

// The system's files. Writers write in the background (BackgroundFileWriter),
// so that a throttled disk never holds up a tick.
class PosixFileStore final : public FileStore {
 public:
  std::unique_ptr<FileWriter> CreateNew(const std::string& path, std::string& error) override;
  std::unique_ptr<FileWriter> Append(const std::string& path, std::string& error) override;
  std::unique_ptr<FileReader> OpenToRead(const std::string& path, std::string& error) override;
  std::optional<std::uint64_t> RegularFileSize(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool MakeFolder(const std::string& path, std::string& error) override;
};

// The base name of a path (what follows its last '/').
std::string BaseName(std::string_view path);

}  // namespace zelko
