// The bytes all output panes keep together: one budget over every window's
// scrollback, so that many windows of long lines cannot hold memory without
// end. When the panes hold more, whole lines go, the oldest of all first,
// from whichever pane holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelko {

class OutputText;

class ScrollbackBudget {
 public:
  ScrollbackBudget() = default;
  // The panes still kept outlive it: they keep their text alone from then on.
  ~ScrollbackBudget();
  ScrollbackBudget(const ScrollbackBudget&) = delete;
  ScrollbackBudget& operator=(const ScrollbackBudget&) = delete;

  // 0: no budget over all windows.
  void SetLimit(std::size_t bytes);
  std::size_t Limit() const { return limit_; }
  // The panes' lengths together (as each pane counts its length).
  std::size_t Total() const { return total_; }
  std::size_t Members() const { return members_.size(); }

 private:
  friend class OutputText;
  void Join(OutputText& text);
  void Leave(OutputText& text);
  void Grew(std::size_t bytes) { total_ += bytes; }
  void Shrank(std::size_t bytes) { total_ -= bytes; }
  // Lines of all panes in the order they began.
  std::uint64_t NextSerial() { return ++serial_; }
  bool Over() const { return limit_ > 0 && total_ > limit_; }
  // Drops the oldest whole lines until the panes fit.
  void Trim();

  std::vector<OutputText*> members_;
  std::size_t limit_ = 0;
  std::size_t total_ = 0;
  std::uint64_t serial_ = 0;
};

}  // namespace zelko
