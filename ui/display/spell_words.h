// Which words of a typed line spelling looks at: runs of letters (with an
// apostrophe inside, "don't"), in UTF-8. Never looked at: the command word
// of a line that starts with '/', links and channel names, the nicks of the
// window (as IRC compares them, with the punctuation that follows a nick),
// and words with digits or underscores, which are names, not words.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

struct WordSpan {
  std::size_t begin = 0;  // bytes [begin, end) of the line
  std::size_t end = 0;
  bool operator==(const WordSpan&) const = default;
};

std::vector<WordSpan> WordsToCheck(std::string_view line, std::span<const std::string> nicks);

}  // namespace zelko
