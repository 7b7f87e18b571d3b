#include "core/window_table.h"

#include "protocol/text.h"

namespace zelko {

namespace {

constexpr int kScannedWindows = 8;

}  // namespace

std::size_t WindowTable::FoldedHash::operator()(std::string_view name) const {
  std::size_t hash = 14695981039346656037ull;  // FNV-1a over the upper-cased bytes
  for (char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  return hash;
}

bool WindowTable::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
  return EqualsIgnoreCase(a, b);
}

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
  const std::string_view renamed = CutView(name, kMaxWindowName);
  if (held == renamed) return;  // every message to a window names it again
  // A change of case alone keeps the entry's place in the index.
  if (!EqualsIgnoreCase(TrimSpacesView(held), TrimSpacesView(renamed))) indexed_ = false;
  held = std::string(renamed);
}

std::optional<int> WindowTable::FindConversation(std::string_view name) const {
  const std::string_view wanted = TrimSpacesView(name);
  // A few windows are looked through faster than any index is asked.
  if (ConversationCount() <= kScannedWindows) {
    for (int k = 2; k <= ConversationCount(); ++k) {
      const WindowEntry& entry = Entry(k);
      if (entry.window && EqualsIgnoreCase(TrimSpacesView(entry.name), wanted)) return k;
    }
    return std::nullopt;
  }
  if (!indexed_) {
    byName_.clear();
    for (int k = 2; k <= ConversationCount(); ++k) {
      byName_[std::string(TrimSpacesView(Entry(k).name))].push_back(k);
    }
    indexed_ = true;
  }
  const auto found = byName_.find(wanted);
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
