#include "core/file_problem.h"

namespace zelko {

std::string_view FileErrorReason(FileError error) {
  switch (error) {
    case FileError::NotRegular: return "is not a regular file";
    case FileError::TooLarge: return "is larger than 10 MB";
    case FileError::Unreadable: return "could not be read";
    case FileError::Unwritable: return "could not be written";
    case FileError::None:
    case FileError::Missing: break;
  }
  return {};
}

std::string FileProblemLine(std::string_view what, std::string_view fileName, FileError error) {
  std::string line = "[CLIENT] ";
  line += what;
  line += ": ";
  line += fileName;
  line += ' ';
  line += FileErrorReason(error);
  return line;
}

}  // namespace zelko
