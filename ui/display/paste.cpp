#include "ui/display/paste.h"

namespace zelko {

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::vector<std::string> PastedLines(std::string_view before, std::string_view pasted,
                                     std::string_view after) {
  const std::string whole = std::string(before) + std::string(pasted) + std::string(after);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find_first_of("\r\n", start);
    if (end == std::string::npos) end = whole.size();
    const std::string_view line(whole.data() + start, end - start);
    if (line.find_first_not_of(' ') != std::string_view::npos) lines.emplace_back(line);
    if (end < whole.size() && whole[end] == '\r' && end + 1 < whole.size() &&
        whole[end + 1] == '\n') {
      ++end;
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace zelko
