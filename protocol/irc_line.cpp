#include "protocol/irc_line.h"

namespace zelko {

namespace {

void SkipSpaces(std::string_view text, std::size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
}

// The word at i (up to the next space or the end); i moves past it.
std::string_view TakeWord(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  const std::size_t end = text.find(' ', i);
  i = end == std::string_view::npos ? text.size() : end;
  return text.substr(start, i - start);
}

}  // namespace

IrcLine ParseIrcLine(std::string_view text) {
  IrcLine line;
  std::size_t i = 0;
  if (!text.empty() && text[0] == ':') {
    i = 1;
    line.prefix = TakeWord(text, i);
    line.nick = line.prefix.substr(0, line.prefix.find('!'));
    SkipSpaces(text, i);
  }
  line.command = TakeWord(text, i);
  if (i < text.size()) line.afterCommand = text.substr(i + 1);
  for (SkipSpaces(text, i); i < text.size(); SkipSpaces(text, i)) {
    std::string_view& param = line.params[static_cast<std::size_t>(line.paramCount++)];
    if (text[i] == ':' || line.paramCount == IrcLine::kMaxParams) {
      param = text.substr(text[i] == ':' ? i + 1 : i);
      break;
    }
    param = TakeWord(text, i);
  }
  return line;
}

}  // namespace zelko
