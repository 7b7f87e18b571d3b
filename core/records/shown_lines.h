// What a conversation window's shown lines are given to: its log and the
// history.
#pragma once

#include <string_view>

#include "core/records/conversation_log.h"
#include "core/records/history_feed.h"
#include "core/view.h"

namespace zelko {

class ShownLines final : public OutputTap {
 public:
  ShownLines(ConversationLog& log, HistoryFeed& history) : log_(log), history_(history) {}
  void LineShown(ConversationView& window, std::string_view text) override {
    log_.LineShown(window, text);
    history_.LineShown(window, text);
  }
  void WindowGone(const ConversationView& window) {
    log_.WindowGone(window);
    history_.WindowGone(window);
  }

 private:
  ConversationLog& log_;
  HistoryFeed& history_;
};

}  // namespace zelko
