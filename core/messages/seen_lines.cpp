#include "core/messages/seen_lines.h"

namespace zelko {

std::string SeenKey(const LineTags& tags, std::string_view text) {
  if (!tags.msgid.empty()) return "id " + tags.msgid;
  if (tags.time) return "at " + FormatServerTime(*tags.time) + " " + std::string(text);
  return {};
}

const HistoryAnchor& SeenLines::Anchor() const {
  static const HistoryAnchor kNone;
  return keys_ ? keys_->anchor : kNone;
}

bool SeenLines::Note(const LineTags& tags, std::string_view text) {
  std::string key = SeenKey(tags, text);
  if (key.empty()) return true;
  if (!keys_) keys_ = std::make_unique<Keys>();
  if (!keys_->keys.insert(key).second) return false;
  keys_->order.push_back(std::move(key));
  if (keys_->order.size() > kMaxKeys) {
    keys_->keys.erase(keys_->order.front());
    keys_->order.pop_front();
  }
  HistoryAnchor& anchor = keys_->anchor;
  // Lines come in their order, a history batch's after the newest the window
  // had: only an older time leaves the anchor where it is.
  if (!anchor.time || !tags.time || *tags.time >= *anchor.time) {
    anchor.msgid = tags.msgid;
    if (tags.time) anchor.time = tags.time;
  }
  return true;
}

}  // namespace zelko
