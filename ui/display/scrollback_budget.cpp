#include "ui/display/scrollback_budget.h"

#include <algorithm>
#include <limits>

#include "ui/display/output_text.h"

namespace zelko {

ScrollbackBudget::~ScrollbackBudget() {
  for (OutputText* text : members_) text->budget_ = nullptr;
}

void ScrollbackBudget::SetLimit(std::size_t bytes) {
  limit_ = bytes;
  Trim();
}

void ScrollbackBudget::Join(OutputText& text) {
  members_.push_back(&text);
  total_ += text.Length();
  Trim();
}

void ScrollbackBudget::Leave(OutputText& text) {
  std::erase(members_, &text);
  total_ -= text.Length();
}

// The pane whose first line is the oldest gives lines until it fits or its
// first line is younger than any other pane's: one look over the panes for
// each run of lines, not for each line.
void ScrollbackBudget::Trim() {
  while (limit_ > 0 && total_ > limit_) {
    OutputText* oldest = nullptr;
    std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
    for (OutputText* text : members_) {
      if (text->LineCount() < 2) continue;  // the unfinished line alone stays
      const std::uint64_t first = text->LineAt(0).serial;
      if (!oldest || first < oldest->LineAt(0).serial) {
        if (oldest) next = oldest->LineAt(0).serial;
        oldest = text;
      } else {
        next = std::min(next, first);
      }
    }
    if (!oldest) return;
    do {
      oldest->DropFirstLine();
    } while (total_ > limit_ && oldest->LineCount() > 1 && oldest->LineAt(0).serial < next);
    oldest->TrimmedByBudget();
  }
}

}  // namespace zelko
