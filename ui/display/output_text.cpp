#include "ui/display/output_text.h"

#include <algorithm>

#include "protocol/utf8.h"
#include "ui/display/scrollback_budget.h"

namespace zelko {

namespace {
constexpr std::string_view kLineBreak = "\r\n";
}

OutputText::~OutputText() {
  if (budget_) budget_->Leave(*this);
}

void OutputText::SetByteLimit(std::size_t bytes) {
  byteLimit_ = bytes;
  TrimToLineLimit();
  ++version_;
}

void OutputText::ShareBudget(ScrollbackBudget* budget, std::function<void()> trimmed) {
  if (budget_) budget_->Leave(*this);
  budget_ = budget;
  trimmedByBudget_ = std::move(trimmed);
  if (!budget_) return;
  // Its lines take their places among the other panes' as the newest.
  for (Line& line : lines_) line.serial = budget_->NextSerial();
  budget_->Join(*this);
}

void OutputText::TrimmedByBudget() {
  ++version_;
  if (trimmedByBudget_) trimmedByBudget_();
}

OutputText::Line OutputText::NewLine() {
  Line line;
  if (budget_) line.serial = budget_->NextSerial();
  return line;
}

void OutputText::Grow(std::size_t bytes) {
  length_ += bytes;
  if (budget_) budget_->Grew(bytes);
}

void OutputText::Shrink(std::size_t bytes) {
  length_ -= bytes;
  if (budget_) budget_->Shrank(bytes);
}

void OutputText::SetLineLimit(std::size_t lines) {
  lineLimit_ = lines;
  if (lineLimit_ > 0) {
    TrimToLineLimit();
  } else {
    TrimFor(0);
  }
  ++version_;
}

void OutputText::DropFirstLine() {
  if (lines_.size() > 1) {
    Shrink(lines_.front().bytes.size() + kLineBreak.size());
    spare_ = std::move(lines_.front().bytes);
    lines_.pop_front();
  } else {
    Shrink(length_);
    lines_.front() = NewLine();
  }
  ++first_;
}

void OutputText::TrimFor(std::size_t incoming) {
  if (lineLimit_ > 0) return;
  while (incoming + length_ > kMaxPaneText && length_ > 0) DropFirstLine();
}

void OutputText::TrimToLineLimit() {
  while (lineLimit_ > 0 && lines_.size() > lineLimit_ + 1) DropFirstLine();
  while (byteLimit_ > 0 && length_ > byteLimit_ && lines_.size() > 1) DropFirstLine();
}

// Only a buffer near the size needed: a long line's buffer kept under a
// short line would hold its memory as long as the line stays.
void OutputText::TakeSpareFor(Line& line, std::size_t size) {
  if (!line.bytes.empty() || line.bytes.capacity() >= size) return;
  if (spare_.capacity() < size || spare_.capacity() > 2 * size + 64) return;
  spare_.clear();
  line.bytes.swap(spare_);
}

std::size_t OutputText::SplitLines(std::size_t index, std::size_t searchFrom) {
  std::size_t at = lines_[index].bytes.find(kLineBreak, searchFrom);
  while (at != std::string::npos) {
    Line rest = NewLine();
    rest.bytes = lines_[index].bytes.substr(at + kLineBreak.size());
    rest.time = lines_[index].time;
    lines_[index].bytes.resize(at);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(rest));
    ++index;
    at = lines_[index].bytes.find(kLineBreak);
  }
  return index;
}

std::size_t OutputText::Append(std::string_view text, std::int64_t time) {
  text = CutWholeCharacters(text, kMaxPaneText);
  TrimFor(text.size());
  ++version_;
  if (text.empty()) return 0;
  if (lines_.back().bytes.empty()) {
    // A line is as old as its first text.
    lines_.back().time = time;
    if (budget_) lines_.back().serial = budget_->NextSerial();
  }
  std::size_t ended = 0;
  if (text == kLineBreak) {  // the common case: a line ends
    lines_.push_back(NewLine());
    Grow(kLineBreak.size());
    ended = 1;
  } else {
    Line& last = lines_.back();
    TakeSpareFor(last, text.size());
    const std::size_t before = last.bytes.size();
    const std::size_t lines = lines_.size();
    last.bytes.append(text);
    last.width = -1;
    Grow(text.size());
    SplitLines(lines_.size() - 1, before > 0 ? before - 1 : 0);
    ended = lines_.size() - lines;
  }
  TrimToLineLimit();
  if (budget_ && budget_->Over()) budget_->Trim();
  return ended;
}

TextPosition OutputText::Replace(TextPosition a, TextPosition b, std::string_view text) {
  a = Clamp(a);
  b = std::max(a, Clamp(b));
  text = CutWholeCharacters(text, kMaxAppendedText);
  const auto ia = static_cast<std::size_t>(a.line - first_);
  const auto ib = static_cast<std::size_t>(b.line - first_);
  std::size_t removed = 0;
  for (std::size_t k = ia; k <= ib; ++k) removed += lines_[k].bytes.size();
  removed += (ib - ia) * kLineBreak.size();
  const std::string suffix = lines_[ib].bytes.substr(b.byte);
  removed -= a.byte + suffix.size();
  Line& target = lines_[ia];
  target.bytes.resize(a.byte);
  target.bytes.append(text);
  const std::size_t caretInLine = target.bytes.size();
  target.bytes.append(suffix);
  target.width = -1;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(ia) + 1,
               lines_.begin() + static_cast<std::ptrdiff_t>(ib) + 1);
  Shrink(removed);
  Grow(text.size());
  ++version_;
  // The caret follows the inserted text through any line breaks it made.
  std::size_t index = ia, offset = caretInLine;
  const std::size_t last = SplitLines(ia, a.byte > 0 ? a.byte - 1 : 0);
  for (; index < last && offset > lines_[index].bytes.size(); ++index) {
    if (offset < lines_[index].bytes.size() + kLineBreak.size()) {  // inside a CR LF
      offset = lines_[index].bytes.size();
      break;
    }
    offset -= lines_[index].bytes.size() + kLineBreak.size();
  }
  return {first_ + static_cast<std::int64_t>(index), offset};
}

void OutputText::Clear() {
  first_ += static_cast<std::int64_t>(lines_.size());
  lines_.clear();
  lines_.push_back(NewLine());
  Shrink(length_);
  ++version_;
}

const OutputText::Line* OutputText::LineByNumber(std::int64_t number) const {
  if (number < first_ || number >= EndLineNumber()) return nullptr;
  return &lines_[static_cast<std::size_t>(number - first_)];
}

OutputText::Line* OutputText::LineByNumber(std::int64_t number) {
  if (number < first_ || number >= EndLineNumber()) return nullptr;
  return &lines_[static_cast<std::size_t>(number - first_)];
}

TextPosition OutputText::End() const {
  return {first_ + static_cast<std::int64_t>(lines_.size()) - 1, lines_.back().bytes.size()};
}

TextPosition OutputText::Clamp(TextPosition p) const {
  if (p.line < first_) return {first_, 0};
  if (p > End()) return End();
  const Line& line = lines_[static_cast<std::size_t>(p.line - first_)];
  p.byte = std::min(p.byte, line.bytes.size());
  return p;
}

std::string OutputText::Bytes() const {
  std::string all;
  all.reserve(length_);
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    if (k > 0) all.append(kLineBreak);
    all.append(lines_[k].bytes);
  }
  return all;
}

}  // namespace zelko
