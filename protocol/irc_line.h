// A received line parsed the way IRC defines it. Routing decisions (which
// channel or nickname a line is about) are taken from this parse; display
// texts keep their own field rules (ParsedLine).
//
//   line     = [ ":" prefix SPACE ] command *14( SPACE middle ) [ SPACE ":" trailing ]
//   prefix   = nick [ "!" user ] [ "@" host ]  |  servername     (no SPACE)
//   command  = any bytes but SPACE
//   middle   = any bytes but SPACE, not starting with ":"
//   trailing = any bytes to the end of the line
//   SPACE    = 1*" "
//
// After fourteen middle parameters the rest of the line is the fifteenth.
#pragma once

#include <array>
#include <string_view>

namespace zelko {

struct IrcLine {
  static constexpr int kMaxParams = 15;

  std::string_view prefix;  // without its colon; empty without one
  std::string_view nick;    // the prefix up to '!', or the whole prefix
  std::string_view command;
  std::array<std::string_view, kMaxParams> params{};
  int paramCount = 0;
  // Everything after the command and the one space that follows it, exactly
  // as received (PING is answered with it).
  std::string_view afterCommand;

  // Parameter i (0-based); empty when the line has fewer.
  std::string_view Param(int i) const {
    return i >= 0 && i < paramCount ? params[static_cast<std::size_t>(i)] : std::string_view();
  }
  std::string_view LastParam() const { return Param(paramCount - 1); }
};

// The views point into `text`, which must outlive the result.
IrcLine ParseIrcLine(std::string_view text);

}  // namespace zelko
