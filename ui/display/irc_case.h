// Names compared as IRC servers compare them, by FoldCase with the rfc1459
// mapping (protocol/server_features.h): ASCII letters without case, and
// {}|^ the lower-case forms of []\~.
#pragma once

#include <string>
#include <string_view>

namespace zelko {

bool EqualsIrcCase(std::string_view a, std::string_view b);
bool StartsWithIrcCase(std::string_view text, std::string_view prefix);

// A character that may stand in a nickname: a letter, a digit or one of
// []\`_^{|}- (and any byte of a character beyond ASCII, so that a word is
// never found inside a longer name).
bool IsNickCharacter(char c);

// Whether `word` stands in `text` as a whole word: equal by IRC case rules,
// with no nickname character right before or after it.
bool ContainsWord(std::string_view text, std::string_view word);

}  // namespace zelko
