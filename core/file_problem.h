// What the client says about one of its files that it could not use.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace zelko {

// "is not a regular file", "is larger than 10 MB", "could not be read",
// "could not be written"; empty for None and Missing.
std::string_view FileErrorReason(FileError error);
// "[CLIENT] " + what + ": " + file name + " " + reason, e.g.
// "[CLIENT] Start-up script not run: AUTOEXEC.IRC is not a regular file".
std::string FileProblemLine(std::string_view what, std::string_view fileName, FileError error);

}  // namespace zelko
