#include "protocol/line_tags.h"

#include <cstdio>

namespace zelko {

namespace {

// An id goes back to the server in commands: one word of printable bytes.
std::string Id(std::string value) {
  if (value.size() > kMaxTagId) return {};
  for (const char c : value) {
    if (static_cast<unsigned char>(c) <= ' ') return {};
  }
  return value;
}

TypingState ReadTyping(std::string_view value) {
  if (value == "active") return TypingState::Active;
  if (value == "paused") return TypingState::Paused;
  if (value == "done") return TypingState::Done;
  return TypingState::None;
}

}  // namespace

LineTags ReadLineTags(std::string_view tags) {
  LineTags read;
  if (tags.empty()) return read;
  std::optional<std::string> draftId, draftTyping;
  for (MessageTag& tag : ParseTags(tags)) {
    if (tag.key == "time") {
      read.time = ParseServerTime(tag.value);
    } else if (tag.key == "msgid") {
      read.msgid = Id(std::move(tag.value));
    } else if (tag.key == "draft/msgid") {
      draftId = std::move(tag.value);
    } else if (tag.key == "batch") {
      read.batch = Id(std::move(tag.value));
    } else if (tag.key == "label" || tag.key == "draft/label") {
      read.label = Id(std::move(tag.value));
    } else if (tag.key == "+typing") {
      read.typing = ReadTyping(tag.value);
    } else if (tag.key == "+draft/typing") {
      draftTyping = std::move(tag.value);
    }
  }
  if (read.msgid.empty() && draftId) read.msgid = Id(std::move(*draftId));
  if (read.typing == TypingState::None && draftTyping) read.typing = ReadTyping(*draftTyping);
  return read;
}

std::string FormatServerTime(ServerTime time) {
  using namespace std::chrono;
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> clock{time - day};
  char text[32];
  std::snprintf(
      text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
      static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text;
}

}  // namespace zelko
