// A message too long for one protocol line goes as several lines. This cuts
// its text into the pieces, one per line.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zelko {

// The text in pieces of at most `room` bytes, in order. A piece ends before
// a UTF-8 character it would split, and preferably at a space: at the last
// one of the piece when that lies in its second half (the space itself goes
// with the line break). Nothing else of the text is lost. An empty text is
// one empty piece; a room too small for one character takes one anyway.
std::vector<std::string_view> SplitMessageText(std::string_view text, std::size_t room);

}  // namespace zelko
