#include "core/window_table.h"

#include "protocol/text.h"

namespace zelko {

int WindowTable::Add(std::string_view name, ConversationView* window) {
  entries_.push_back(WindowEntry{Cut(name, kMaxWindowName), window});
  return ConversationCount();
}

// The later entries move down, so the table stays dense.
void WindowTable::RemoveEntry(int k) {
  if (k < 1 || k > ConversationCount()) return;
  entries_.erase(entries_.begin() + (k - 1));
}

std::optional<int> WindowTable::FindEntryByWindow(const ConversationView* window) const {
  for (int k = 1; k <= ConversationCount(); ++k) {
    if (Entry(k).window == window) return k;
  }
  return std::nullopt;
}

std::optional<int> WindowTable::FindEntryByName(std::string_view name, int first) const {
  for (int k = first < 1 ? 1 : first; k <= ConversationCount(); ++k) {
    if (EqualsIgnoreCase(Entry(k).name, name)) return k;
  }
  return std::nullopt;
}

}  // namespace zelko
