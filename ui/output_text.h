// The text held by an output pane: lines of bytes, ended only by CR LF, at
// most 32,767 characters in all (a line break counts two). Kept apart from
// the widget so that trimming and editing are plain data operations.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace zelko {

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
    std::string bytes;          // without its CR LF
    mutable QString shown;      // decoded, filled by whoever shows the line
    mutable int width = -1;     // pixels, -1 until measured
    mutable bool decoded = false;
    mutable bool multiByte = false;  // some character of `shown` took several bytes
  };

  OutputText() { lines_.emplace_back(); }

  // Trims whole lines from the top until the text fits beside `incoming`
  // bytes; then appends at most its first 255 bytes at the end.
  void Append(std::string_view text);
  // Replaces the text between two positions (a <= b) with `text`, cut to
  // 255 bytes. Returns the position after the inserted text.
  TextPosition Replace(TextPosition a, TextPosition b, std::string_view text);
  void Clear();

  // Length as the pane counts it: bytes, and two for each line break.
  std::size_t Length() const { return length_; }
  std::size_t LineCount() const { return lines_.size(); }
  std::int64_t FirstLineNumber() const { return first_; }
  const Line& LineAt(std::size_t index) const { return lines_[index]; }
  const Line* LineByNumber(std::int64_t number) const;
  TextPosition End() const;
  // The position moved inside the text (onto the first line when trimmed).
  TextPosition Clamp(TextPosition p) const;
  // Counts every change, so that views know when to look again.
  std::uint64_t Version() const { return version_; }
  // The whole text with CR LF line breaks (as the pane's text).
  std::string Bytes() const;

 private:
  void TrimFor(std::size_t incoming);
  // Splits the line at `index` wherever it holds CR LF.
  std::size_t SplitLines(std::size_t index, std::size_t searchFrom);

  std::deque<Line> lines_;  // never empty: the last line is the unfinished one
  std::size_t length_ = 0;
  std::int64_t first_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace zelko
