// The table of open conversation windows. Entry 1 is the server window; the
// table is dense, so an entry's number changes when an earlier one leaves.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/channel_members.h"
#include "core/messages/seen_lines.h"
#include "core/view.h"

namespace zelko {

struct WindowEntry {
  std::string name;                    // at most 40; empty for the server window
  ConversationView* window = nullptr;  // not owned
  // The window's name list reached its bound and names were left out; the
  // window has said so. Cleared when the list starts afresh.
  bool namesCut = false;
  // A channel window's members, as its name list shows them.
  ChannelMembers members{};
  // The channel's +t as its mode lines told (324, MODE); none: not told.
  std::optional<bool> topicLocked{};
  // The lines it showed that the server may send again (history, echoes).
  SeenLines seen{};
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
  // The first channel or query entry (not the server window's) that holds a
  // window and whose name, spaces trimmed, equals `name` (trimmed) ignoring
  // ASCII case. Every received message asks this, so it does not look
  // through the whole table.
  std::optional<int> FindConversation(std::string_view name) const;
  // Entry k takes a new name (cut as Add cuts it). Names change only here.
  void Rename(int k, std::string_view name);
  ConversationView* ServerWindow() const {
    return entries_.empty() ? nullptr : entries_.front().window;
  }

 private:
  std::vector<WindowEntry> entries_;
  // Names compared as FindConversation compares them: ASCII case folded.
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  // Entry numbers by trimmed name, ascending; made afresh on the first look
  // after the names or their numbers changed.
  mutable std::unordered_map<std::string, std::vector<int>, FoldedHash, FoldedEqual> byName_;
  mutable bool indexed_ = false;
};

}  // namespace zelko
