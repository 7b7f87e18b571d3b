// Texts on screen. The client keeps bytes; the window layer shows a text as
// UTF-8 when it is valid UTF-8 and as Windows-1252 otherwise, and hands on
// what the user types as UTF-8. Lengths the user sees count characters (code
// points), and no cut splits a UTF-8 character.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/utf8.h"  // IsValidUtf8, CutWholeCharacters

namespace zelko {

// Windows-1252, every byte to one character (the five undefined bytes map to
// the C1 controls of the same value).
QString DecodeWindows1252(std::string_view bytes);
QString DecodeForDisplay(std::string_view bytes);
// Typed text as UTF-8, line breaks and NULs (a paste may bring them) as spaces.
std::string EncodeTyped(const QString& text);

// Code points, not UTF-16 units.
int CountCharacters(const QString& text);
// The first `maxCharacters` code points.
QString LeftCharacters(const QString& text, int maxCharacters);

}  // namespace zelko
