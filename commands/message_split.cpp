#include "commands/message_split.h"

#include "protocol/utf8.h"

namespace zelko {

namespace {

// Where the next piece of `rest` ends and where the one after it begins.
struct PieceEnd {
  std::size_t end;
  std::size_t next;
};

PieceEnd NextCut(std::string_view rest, std::size_t room) {
  std::size_t end = CutWholeCharacters(rest, room).size();
  if (end == 0) {  // not even one character fits: take one whole
    end = FirstCharacters(rest, 1).size();
    return {end, end};
  }
  // A space right at the cut or before it, in the piece's second half.
  const std::size_t space = rest.rfind(' ', end);
  if (space != std::string_view::npos && space > 0 && space >= end / 2) return {space, space + 1};
  return {end, end};
}

}  // namespace

std::vector<std::string_view> SplitMessageText(std::string_view text, std::size_t room) {
  std::vector<std::string_view> pieces;
  while (text.size() > room) {
    const PieceEnd cut = NextCut(text, room);
    pieces.push_back(text.substr(0, cut.end));
    text.remove_prefix(cut.next);
  }
  if (!text.empty() || pieces.empty()) pieces.push_back(text);
  return pieces;
}

}  // namespace zelko
