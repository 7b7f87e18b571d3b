// The lines typed in one window, for Up and Down in its input line. The line
// being typed when the walk starts is kept and comes back at the end of it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace zelko {

inline constexpr std::size_t kInputHistoryLines = 200;

class InputHistory {
 public:
  explicit InputHistory(std::size_t capacity = kInputHistoryLines) : capacity_(capacity) {}

  // A line entered: it becomes the newest (a repeat of the newest is kept
  // once) and the walk starts again from the line being typed.
  void Add(std::string_view line);
  // Up: the line before the one shown (`current` is what the input line
  // holds, kept when the walk starts); nothing at the oldest.
  std::optional<std::string> Older(std::string_view current);
  // Down: the line after; after the newest, the line that was being typed.
  std::optional<std::string> Newer();

  std::size_t Size() const { return lines_.size(); }

 private:
  std::size_t capacity_;
  std::deque<std::string> lines_;  // oldest first
  std::size_t position_ = 0;       // lines_.size(): the line being typed
  std::string draft_;
};

}  // namespace zelko
