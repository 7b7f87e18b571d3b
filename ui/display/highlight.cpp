#include "ui/display/highlight.h"

#include <algorithm>

#include "ui/display/irc_case.h"
#include "ui/display/speaker.h"

namespace zelko {

bool IsOthersWords(std::string_view line, std::string_view ownNick) {
  const std::optional<Speaker> speaker = FindSpeaker(line);
  return speaker && !EqualsIrcCase(speaker->Nick(line), ownNick);
}

bool NamesTheUser(std::string_view said, std::string_view ownNick,
                  std::span<const std::string> highlightWords) {
  if (ContainsWord(said, ownNick)) return true;
  return std::any_of(highlightWords.begin(), highlightWords.end(),
                     [said](const std::string& word) { return ContainsWord(said, word); });
}

bool IsHighlight(std::string_view line, std::string_view ownNick,
                 std::span<const std::string> highlightWords) {
  const std::optional<Speaker> speaker = FindSpeaker(line);
  if (!speaker || EqualsIrcCase(speaker->Nick(line), ownNick)) return false;
  return NamesTheUser(line.substr(speaker->textBegin), ownNick, highlightWords);
}

}  // namespace zelko
