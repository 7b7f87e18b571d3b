#include "protocol/name_reader.h"

#include "protocol/server_line.h"

namespace zelko {

namespace {

struct WordEnd {
  int text = 1;           // 1-based number of the text the word ends in
  std::size_t after = 0;  // 0-based index of the first character after the word
  std::string word;
};

// The scan shared by PeekName and DropName.
WordEnd ScanName(const DisplayTexts& display) {
  WordEnd end;
  while (end.text < 10 && display[static_cast<std::size_t>(end.text - 1)].empty()) ++end.text;
  const std::string* text = &display[static_cast<std::size_t>(end.text - 1)];
  std::size_t i = 0;
  while (i + 1 < text->size() && (*text)[i] != ' ') end.word += (*text)[i++];
  if (i < text->size()) {
    const char stop = (*text)[i];
    if (stop == kContinuationMark && end.text < 10) {
      // The word goes on at the start of the next text.
      ++end.text;
      text = &display[static_cast<std::size_t>(end.text - 1)];
      i = 0;
      while (i < text->size() && (*text)[i] != ' ') end.word += (*text)[i++];
      end.after = i + 1;
      return end;
    }
    if (stop != kContinuationMark) end.word += stop;  // the ending space or last character
  }
  end.after = i + 1;
  return end;
}

}  // namespace

std::string PeekName(const DisplayTexts& display) { return ScanName(display).word; }

void DropName(DisplayTexts& display) {
  const WordEnd end = ScanName(display);
  std::string& text = display[static_cast<std::size_t>(end.text - 1)];
  text = end.after >= text.size() ? std::string() : text.substr(end.after);
  for (int j = 1; j < end.text; ++j) display[static_cast<std::size_t>(j - 1)].clear();
  bool allEmpty = true;
  for (const std::string& t : display) allEmpty = allEmpty && t.empty();
  if (allEmpty) return;
  while (display[0].empty()) {
    for (std::size_t j = 0; j + 1 < display.size(); ++j) display[j] = std::move(display[j + 1]);
    display.back().clear();
  }
}

}  // namespace zelko
