#include "protocol/protocol_line.h"

#include "protocol/line_sender.h"
#include "protocol/text.h"

namespace zelko {

std::string ProtocolLine(std::string_view text, std::size_t max) {
  std::string line(CutWholeCharacters(text, max - kLineTerminator.size()));
  for (char& c : line) {
    if (c == '\0' || c == '\r' || c == '\n') c = ' ';
  }
  line += kLineTerminator;
  return line;
}

}  // namespace zelko
