// The table of open conversation windows. Entry 1 is the server window; the
// table is dense, so an entry's number changes when an earlier one leaves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/view.h"

namespace zelko {

struct WindowEntry {
  std::string name;                    // at most 40; empty for the server window
  ConversationView* window = nullptr;  // not owned
  // The window's name list reached its bound and names were left out; the
  // window has said so. Cleared when the list starts afresh.
  bool namesCut = false;
};

inline constexpr int kMaxConversationWindows = 256;

class WindowTable {
 public:
  int ConversationCount() const { return static_cast<int>(entries_.size()); }
  // Entry k, 1-based, 1 <= k <= ConversationCount().
  WindowEntry& Entry(int k) { return entries_[static_cast<std::size_t>(k - 1)]; }
  const WindowEntry& Entry(int k) const { return entries_[static_cast<std::size_t>(k - 1)]; }

  // Appends an entry (name cut to 40) and returns its number.
  int Add(std::string_view name, ConversationView* window);
  void RemoveEntry(int k);
  std::optional<int> FindEntryByWindow(const ConversationView* window) const;
  // First k from `first` whose name equals `name` ignoring ASCII case.
  std::optional<int> FindEntryByName(std::string_view name, int first) const;
  ConversationView* ServerWindow() const {
    return entries_.empty() ? nullptr : entries_.front().window;
  }

 private:
  std::vector<WindowEntry> entries_;
};

}  // namespace zelko
