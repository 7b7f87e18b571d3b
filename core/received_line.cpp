#include "core/received_line.h"

#include <algorithm>

namespace zelko {

std::string_view CommandWord(std::string_view line) {
  for (char mark : {'@', ':'}) {
    if (!line.starts_with(mark)) continue;
    const std::size_t space = line.find(' ');
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
  }
  return line.substr(0, line.find(' '));
}

}  // namespace zelko
