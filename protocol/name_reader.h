// The word reader of a NAMES reply spread over the ten display texts of a
// ServerLineResult: the next name (with the space that ends it, or joined
// across a continuation mark), and its removal.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zelko {

using DisplayTexts = std::array<std::string, 10>;
std::string PeekName(const DisplayTexts& display);
void DropName(DisplayTexts& display);

// The names PeekName and DropName would give in turn, read in one pass
// without changing or copying the texts: a reply of 100,000 names is read
// once, not shifted along at every name.
class NameCursor {
 public:
  explicit NameCursor(const DisplayTexts& display);
  // The next name into `word`; false when none is left.
  bool Next(std::string& word);

 private:
  // On to the next text that has something left; past the end when none has.
  void SkipUsed();

  const DisplayTexts& display_;
  std::size_t text_ = 0;  // the text being read
  std::size_t at_ = 0;    // the first character not read in it
};

}  // namespace zelko
