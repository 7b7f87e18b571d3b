#include "ui/display/input_history.h"

namespace zelko {

void InputHistory::Add(std::string_view line) {
  if (!line.empty() && (lines_.empty() || lines_.back() != line)) {
    lines_.emplace_back(line);
    if (lines_.size() > capacity_) lines_.pop_front();
  }
  position_ = lines_.size();
  draft_.clear();
}

std::optional<std::string> InputHistory::Older(std::string_view current) {
  if (position_ == 0 || lines_.empty()) return std::nullopt;
  if (position_ >= lines_.size()) {
    draft_ = current;
    position_ = lines_.size();
  }
  return lines_[--position_];
}

std::optional<std::string> InputHistory::Newer() {
  if (position_ >= lines_.size()) return std::nullopt;
  if (++position_ == lines_.size()) return draft_;
  return lines_[position_];
}

}  // namespace zelko
