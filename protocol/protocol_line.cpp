#include "protocol/protocol_line.h"

#include "protocol/line_sender.h"
#include "protocol/text.h"

namespace zelko {

std::string ProtocolLine(std::string_view text, std::size_t max) {
  // Tags in front ("@label=3 ") have a room of their own beside the line's.
  std::string line;
  if (text.starts_with('@')) {
    const std::size_t space = text.find(' ');
    if (space != std::string_view::npos && space < kMaxClientTags) {
      line = text.substr(0, space + 1);
      text.remove_prefix(space + 1);
    }
  }
  line += CutWholeCharacters(text, max - kLineTerminator.size());
  for (char& c : line) {
    if (c == '\0' || c == '\r' || c == '\n') c = ' ';
  }
  line += kLineTerminator;
  return line;
}

}  // namespace zelko
