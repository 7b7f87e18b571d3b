// Files as the client uses them: its own small files, read whole and written
// whole. Reading never blocks and never takes more than a size cap, whatever
// is found under the name (a FIFO, a device, a huge file).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

enum class FileError {
  None,
  Missing,     // no file of that name
  NotRegular,  // a directory, FIFO, device or socket in the file's place
  TooLarge,    // larger than the cap
  Unreadable,  // it exists but could not be read
  Unwritable,  // it could not be written
};

// The client's files are small; anything larger is not its file.
inline constexpr std::size_t kMaxClientFileSize = 10 * 1024 * 1024;

struct FileRead {
  FileError error = FileError::None;
  std::string content;  // the bytes, when error is None
};

// The whole file, when it is a regular file of at most `maxSize` bytes.
FileRead ReadClientFile(const std::string& path, std::size_t maxSize = kMaxClientFileSize);
// The first `count` bytes of a regular file (fewer when it is shorter); what
// follows them is not read, so the file's size does not matter.
FileRead ReadFileStart(const std::string& path, std::size_t count);
// How saving a file went: None, or the error with the system's words for
// why a write failed ("No space left on device"; empty for other errors).
struct FileWrite {
  FileError error = FileError::None;
  std::string reason;
  explicit operator bool() const { return error == FileError::None; }
};

// Writes a fresh temporary file beside `path` (created exclusively, so a link
// planted under any name is never followed) and renames it over `path`, so
// a crash never leaves a torn file. Unwritable on any failure (nothing
// replaced). `mode` is the new file's permission bits (0600 for a file
// holding secrets), less the umask.
FileWrite WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode = 0644);
// Deletes the file; a missing file is no error.
void RemoveFile(const std::string& path);

// Text lines, CR LF or LF ended, terminators removed, each cut to `maxLine`
// bytes; at most `maxLines` of them. `skipped` counts the lines after those.
std::vector<std::string> SplitTextLines(std::string_view content, std::size_t maxLine,
                                        std::size_t maxLines, std::size_t& skipped);

}  // namespace zelko
