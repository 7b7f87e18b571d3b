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
// Writes a temporary file beside `path` and renames it over `path`, so a
// crash never leaves a torn file. False on any failure (nothing replaced).
bool WriteFileAtomic(const std::string& path, std::string_view content);
// Deletes the file; a missing file is no error.
void RemoveFile(const std::string& path);
// Text lines, CR LF or LF ended, terminators removed; each line cut to
// `maxLine` bytes. Nothing when the file cannot be read.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path,
                                                      std::size_t maxLine);

}  // namespace zelko
