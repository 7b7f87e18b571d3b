// The tags of a received line that the client acts on, read once per line:
// when the server saw it, its id, the batch it belongs to, the label of the
// command it answers, and a sender's typing state.
//
//   @time=2027-01-03T18:00:00.000Z;msgid=Ab1;batch=x7;label=z3;+typing=active :bob!b@h ...
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/message_tags.h"

namespace zelko {

// What a "+typing" tag says.
enum class TypingState { None, Active, Paused, Done };

struct LineTags {
  std::optional<ServerTime> time;
  std::string msgid;                       // "msgid", or the older "draft/msgid"
  std::string batch;                       // the reference of the open batch the line is part of
  std::string label;                       // the label of our own command this line answers
  TypingState typing = TypingState::None;  // "+typing", or the older "+draft/typing"
};

// Ids and references longer than this, or holding spaces or control bytes,
// are not the server's: they are dropped.
inline constexpr std::size_t kMaxTagId = 128;

LineTags ReadLineTags(std::string_view tags);

// The `time` tag's form of a moment, to the millisecond: "2027-01-03T18:00:00.000Z".
std::string FormatServerTime(ServerTime time);

}  // namespace zelko
