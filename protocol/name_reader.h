// The word reader of a NAMES reply spread over the ten display texts of a
// ServerLineResult: the next name (with the space that ends it, or joined
// across a continuation mark), and its removal.
#pragma once

#include <array>
#include <string>

namespace zelko {

using DisplayTexts = std::array<std::string, 10>;
std::string PeekName(const DisplayTexts& display);
void DropName(DisplayTexts& display);

}  // namespace zelko
