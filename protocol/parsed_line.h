// ParsedLine: the interpreter's working record for one received line. The
// fields come from SplitFields with a fixed pattern and fill the display
// texts; `irc` is the standard parse that decides routing.
#pragma once

#include <string_view>

#include "protocol/irc_line.h"

namespace zelko {

struct ParsedLine {
  std::string_view line;  // the received line without its leading colon
  std::string_view sender;
  std::string_view senderUserHost;
  std::string_view command;
  std::string_view param1;
  std::string_view param2;  // trimmed of spaces
  std::string_view param3;
  IrcLine irc;
  bool own = false;  // the line comes from the user (its prefix nick is ownNick)
};

// With a prefix, the user's own lines are split "  :" (so that `JOIN :#chan`
// leaves a clean param1) and all others "   :"; without a prefix "  :".
// The whole line is split, so that the last field holds the rest of a long
// line; the views point into `line`.
ParsedLine ParseLine(std::string_view line, std::string_view ownNick);

// The user's nickname, compared ignoring ASCII case; never an empty one.
bool IsOwnNick(std::string_view nick, std::string_view ownNick);

}  // namespace zelko
