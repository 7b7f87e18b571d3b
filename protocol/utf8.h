// UTF-8 as the client meets it: typed text is UTF-8, received text usually
// is, and Windows-1252 text (a byte a character) must pass unharmed. The one
// place where texts are checked, counted and cut by character.
#pragma once

#include <cstddef>
#include <string_view>

namespace zelko {

// True when every byte is below 128 (checked eight at a time).
bool IsAscii(std::string_view text);
// True when `text` is well-formed UTF-8: no stray continuation bytes, no
// truncated, overlong or surrogate sequences, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// At most `max` bytes, ending before a UTF-8 character that the cut would
// split: when the cut falls inside what begins as a well-formed sequence, it
// moves back to that sequence's first byte. Other bytes (Windows-1252 text)
// are characters of their own.
std::string_view CutWholeCharacters(std::string_view text, std::size_t max);
// The first `count` characters: each byte that is no UTF-8 continuation byte
// starts one.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

}  // namespace zelko
