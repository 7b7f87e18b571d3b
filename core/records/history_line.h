// One line of the history: what a conversation window showed, where and
// when, and what it was (read from the forms the client writes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelko {

// Stored as numbers: never renumber, only add.
enum class HistoryKind : std::int8_t {
  Other = 0,  // a server's or the client's words, lines of any other form
  Message = 1,
  Action = 2,
  Notice = 3,
  Join = 4,
  Part = 5,
  Quit = 6,
  Nick = 7,
  Topic = 8,
  Mode = 9,
  Kick = 10,
  Client = 11,   // "[CLIENT] ..."
  Private = 12,  // "*nick* text"
};

struct HistoryLine {
  std::int64_t id = 0;  // given by the store
  std::string network;
  std::string window;       // empty: the server window
  std::int64_t timeMs = 0;  // milliseconds since 1970 UTC: when it was said
  bool serverTime = false;  // the time is the server's
  HistoryKind kind = HistoryKind::Other;
  std::string nick;
  std::string text;   // as shown, formatting kept
  std::string msgid;  // empty: none
  bool operator==(const HistoryLine&) const = default;
};

struct ShownForm {
  HistoryKind kind = HistoryKind::Other;
  std::string_view nick;  // within the line
};

// The kind and speaker of a shown line.
ShownForm ReadShownForm(std::string_view text);

// "YYYY-MM-DD HH:MM:SS" of a time, in the local time zone.
std::string LocalStamp(std::int64_t timeMs);

}  // namespace zelko
