// The lines a window has shown that the server can name again (by id, or by
// time, sender and text), so that none is shown twice, and the newest of
// them, from which a later history request starts.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "protocol/chathistory.h"
#include "protocol/line_tags.h"

namespace zelko {

class SeenLines {
 public:
  // The oldest keys are forgotten beyond this: a history request never
  // reaches further back than its limit of lines.
  static constexpr std::size_t kMaxKeys = 1000;

  // Notes the line shown as `text`; false when the window showed it already.
  // A line without an id or a time is always new and is not noted.
  bool Note(const LineTags& tags, std::string_view text);
  const HistoryAnchor& Anchor() const;

 private:
  struct Keys {
    std::deque<std::string> order;
    std::unordered_set<std::string> keys;
    HistoryAnchor anchor;
  };
  // Made at the first line noted; a window table entry moves without cost.
  std::unique_ptr<Keys> keys_;
};

// "id ID" or "at TIME TEXT" (TEXT holds the sender and the message); empty
// for a line with neither.
std::string SeenKey(const LineTags& tags, std::string_view text);

}  // namespace zelko
