#include "protocol/name_reader.h"

#include <algorithm>

#include "protocol/server_line.h"

namespace zelko {

namespace {

struct WordEnd {
  int text = 1;           // 1-based number of the text the word ends in
  std::size_t after = 0;  // 0-based index of the first character after the word
};

// The scan shared by PeekName and DropName; the word goes to `word` when
// asked for. Each part of the word is taken in one piece: a reply of 100,000
// names is read a name at a time.
WordEnd ScanName(const DisplayTexts& display, std::string* word) {
  WordEnd end;
  while (end.text < 10 && display[static_cast<std::size_t>(end.text - 1)].empty()) ++end.text;
  const std::string* text = &display[static_cast<std::size_t>(end.text - 1)];
  // Up to the first space, or to the last character (which the checks below take).
  const std::size_t i = text->empty() ? 0 : std::min(text->find(' '), text->size() - 1);
  if (word) word->assign(*text, 0, i);
  if (i < text->size()) {
    const char stop = (*text)[i];
    if (stop == kContinuationMark && end.text < 10) {
      // The word goes on at the start of the next text.
      ++end.text;
      text = &display[static_cast<std::size_t>(end.text - 1)];
      const std::size_t j = std::min(text->find(' '), text->size());
      if (word) word->append(*text, 0, j);
      end.after = j + 1;
      return end;
    }
    if (stop != kContinuationMark && word) *word += stop;  // the ending space or last character
  }
  end.after = i + 1;
  return end;
}

}  // namespace

std::string PeekName(const DisplayTexts& display) {
  std::string word;
  ScanName(display, &word);
  return word;
}

void DropName(DisplayTexts& display) {
  const WordEnd end = ScanName(display, nullptr);
  std::string& text = display[static_cast<std::size_t>(end.text - 1)];
  text.erase(0, std::min(end.after, text.size()));  // in place: no copy of the rest
  for (int j = 1; j < end.text; ++j) display[static_cast<std::size_t>(j - 1)].clear();
  bool allEmpty = true;
  for (const std::string& t : display) allEmpty = allEmpty && t.empty();
  if (allEmpty) return;
  while (display[0].empty()) {
    for (std::size_t j = 0; j + 1 < display.size(); ++j) display[j] = std::move(display[j + 1]);
    display.back().clear();
  }
}

NameCursor::NameCursor(const DisplayTexts& display) : display_(display) {
  // An empty first text holds no names, whatever the others hold.
  if (display_[0].empty()) text_ = display_.size();
}

void NameCursor::SkipUsed() {
  while (text_ < display_.size() && at_ >= display_[text_].size()) {
    ++text_;
    at_ = 0;
  }
}

bool NameCursor::Next(std::string& word) {
  if (text_ >= display_.size()) return false;
  const std::string_view text = std::string_view(display_[text_]).substr(at_);
  // Up to the first space, or to the last character, as ScanName reads.
  const std::size_t i = std::min(text.find(' '), text.size() - 1);
  word.assign(text.substr(0, i));
  const char stop = text[i];
  if (stop != kContinuationMark) {
    word += stop;
    at_ += i + 1;
  } else {
    // The word goes on at the start of the next text, which may be empty.
    ++text_;
    at_ = 0;
    if (text_ < display_.size()) {
      const std::string_view next = display_[text_];
      const std::size_t j = std::min(next.find(' '), next.size());
      word.append(next.substr(0, j));
      at_ = std::min(j + 1, next.size());
    }
  }
  SkipUsed();
  return true;
}

}  // namespace zelko
