// UTF-8 as the client meets it: typed text is UTF-8, received text usually
// is, and Windows-1252 text (a byte a character) must pass unharmed. The one
// place where texts are checked, counted and cut by character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelko {

// The character a byte stands for in Windows-1252 text: 0x80 to 0x9F as that
// code page has them, every other byte as Latin-1.
char16_t Windows1252Character(unsigned char byte);
// `text` in UTF-8: kept as it is when it already is UTF-8, else read a byte a
// character as Windows-1252, as the windows show such a line.
void AppendAsUtf8(std::string& out, std::string_view text);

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
