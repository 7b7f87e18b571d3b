#include "core/window_table.h"

#include "protocol/text.h"

namespace zelko {

namespace {

// What FindConversation compares: the name trimmed, ASCII letters upper-cased.
std::string ConversationKey(std::string_view name) { return UpperCase(TrimSpacesView(name)); }

}  // namespace

int WindowTable::Add(std::string_view name, ConversationView* window) {
  entries_.push_back(WindowEntry{Cut(name, kMaxWindowName), window});
  indexed_ = false;
  return ConversationCount();
}

// The later entries move down, so the table stays dense.
void WindowTable::RemoveEntry(int k) {
  if (k < 1 || k > ConversationCount()) return;
  entries_.erase(entries_.begin() + (k - 1));
  indexed_ = false;
}

void WindowTable::Rename(int k, std::string_view name) {
  if (k < 1 || k > ConversationCount()) return;
  std::string& held = Entry(k).name;
  const std::string renamed = Cut(name, kMaxWindowName);
  if (held == renamed) return;
  // A change of case alone keeps the entry's place in the index.
  if (ConversationKey(held) != ConversationKey(renamed)) indexed_ = false;
  held = renamed;
}

std::optional<int> WindowTable::FindConversation(std::string_view name) const {
  const std::string_view wanted = TrimSpacesView(name);
  if (!indexed_) {
    byName_.clear();
    for (int k = 2; k <= ConversationCount(); ++k) {
      byName_[ConversationKey(Entry(k).name)].push_back(k);
    }
    indexed_ = true;
  }
  const auto found = byName_.find(UpperCase(wanted));
  if (found == byName_.end()) return std::nullopt;
  for (const int k : found->second) {
    if (Entry(k).window) return k;  // entered windows only, not one being opened
  }
  return std::nullopt;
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
