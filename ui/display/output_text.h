// The text held by an output pane: lines of bytes, ended only by CR LF, each
// with the time it began. It keeps either its last so many lines or, with no
// line limit, its last 32,767 characters (a line break counts two); and,
// whatever the lines, no more than its byte limit, and its share of a budget
// over all panes when it has one. Kept apart from the widget so that
// trimming and editing are plain data operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace zelko {

class ScrollbackBudget;

inline constexpr std::size_t kMaxPaneText = 32767;
inline constexpr std::size_t kMaxAppendedText = 255;

// A place in the text: an absolute line number (lines trimmed from the top
// keep their numbers used up) and a byte offset in that line.
struct TextPosition {
  std::int64_t line = 0;
  std::size_t byte = 0;
  auto operator<=>(const TextPosition&) const = default;
};

class OutputText {
 public:
  struct Line {
    std::string bytes;         // without its CR LF
    std::int64_t time = 0;     // seconds since the epoch when its first text came
    mutable int width = -1;    // pixels unwrapped, -1 until measured
    bool highlight = false;    // marked for the user (set by the pane's owner)
    std::uint64_t serial = 0;  // lines of all panes sharing a budget in the order they began
  };

  OutputText() { lines_.emplace_back(); }
  ~OutputText();
  OutputText(const OutputText&) = delete;
  OutputText& operator=(const OutputText&) = delete;

  // Lines kept besides the unfinished last one; 0: the 32,767-character rule.
  void SetLineLimit(std::size_t lines);
  std::size_t LineLimit() const { return lineLimit_; }
  // The most the text may hold (as Length counts); whole lines go from the
  // top beyond it. 0: no such limit.
  void SetByteLimit(std::size_t bytes);
  std::size_t ByteLimit() const { return byteLimit_; }
  // Shares `budget` with the other panes in it (nothing: none); when
  // another pane's text makes this one give lines, `trimmed` is told.
  void ShareBudget(ScrollbackBudget* budget, std::function<void()> trimmed = {});

  // Trims whole lines from the top until the text fits beside `text`; then
  // appends it at the end, whole (at most kMaxPaneText bytes, never splitting
  // a character). A line that gets its first text takes `time`. Returns how
  // many lines the text ended.
  std::size_t Append(std::string_view text, std::int64_t time = 0);
  // Replaces the text between two positions (a <= b) with `text`, cut to
  // 255 bytes. Returns the position after the inserted text.
  TextPosition Replace(TextPosition a, TextPosition b, std::string_view text);
  void Clear();

  // Length as the pane counts it: bytes, and two for each line break.
  std::size_t Length() const { return length_; }
  std::size_t LineCount() const { return lines_.size(); }
  std::int64_t FirstLineNumber() const { return first_; }
  std::int64_t EndLineNumber() const { return first_ + static_cast<std::int64_t>(lines_.size()); }
  const Line& LineAt(std::size_t index) const { return lines_[index]; }
  Line& LineAt(std::size_t index) { return lines_[index]; }
  const Line* LineByNumber(std::int64_t number) const;
  Line* LineByNumber(std::int64_t number);
  TextPosition End() const;
  // The position moved inside the text (onto the first line when trimmed).
  TextPosition Clamp(TextPosition p) const;
  // The next text appended starts a line (which takes its time).
  bool AtLineStart() const { return lines_.back().bytes.empty(); }
  // Counts every change, so that views know when to look again.
  std::uint64_t Version() const { return version_; }
  // The whole text with CR LF line breaks (as the pane's text).
  std::string Bytes() const;

 private:
  friend class ScrollbackBudget;
  void TrimFor(std::size_t incoming);
  void TrimToLineLimit();
  void DropFirstLine();
  void TrimmedByBudget();
  Line NewLine();
  void Grow(std::size_t bytes);
  void Shrink(std::size_t bytes);
  void TakeSpareFor(Line& line, std::size_t size);
  // Splits the line at `index` wherever it holds CR LF.
  std::size_t SplitLines(std::size_t index, std::size_t searchFrom);

  std::deque<Line> lines_;  // never empty: the last line is the unfinished one
  // The bytes of the line trimmed last, for a new line to take: a full pane
  // then trims and appends without going to the allocator for each line.
  std::string spare_;
  std::size_t length_ = 0;
  std::size_t lineLimit_ = 0;
  std::size_t byteLimit_ = 0;
  ScrollbackBudget* budget_ = nullptr;
  std::function<void()> trimmedByBudget_;
  std::int64_t first_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace zelko
