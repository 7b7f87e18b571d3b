// Files as the client uses them: whole records read and written at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

// True when the file can be opened for reading.
bool FileExists(const std::string& path);
// The whole content, or nothing when the file cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The content of a regular file of at most `maxBytes`; nothing when the file
// is missing, unreadable, not a regular file (a FIFO or a device never blocks
// or floods the reader) or larger. `missing`, when given, tells whether the
// file was simply not there.
std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                           bool* missing = nullptr);
// Writes a temporary file beside `path` and renames it over `path`, so a
// crash never leaves a torn file. False on any failure (nothing replaced).
// `mode` is the new file's permission bits (0600 for a file holding secrets).
bool WriteFileAtomic(const std::string& path, std::string_view content, unsigned mode = 0644);
// Deletes the file; a missing file is no error.
void RemoveFile(const std::string& path);
// Text lines, CR LF or LF ended, terminators removed; each line cut to
// `maxLine` bytes. Nothing when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path,
                                                      std::size_t maxLine);

}  // namespace zelko
