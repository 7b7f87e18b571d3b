// InterpretServerLine: one received line into display text and a routing
// decision, with its immediate replies (PONG, the ignore notice, CTCP
// answers). It never touches a window.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "protocol/line_sender.h"
#include "protocol/names_listing.h"
#include "protocol/server_line.h"

namespace zelko {

// The interpreter's own state; lives for the whole run.
struct InterpreterState {
  std::string ServerName;         // at most 100
  std::string IgnoreText;         // at most 100
  std::string LastInviteChannel;  // at most 100
  // Listing flags.
  bool WhoPending = false;
  bool WhowasPending = false;
  bool ListStarted = false;
  // Set by the server's welcome (numeric 001); the start-up script waits for it.
  bool Welcomed = false;
  // NAMES bookkeeping of the current connection.
  NamesListing names;
  // The channel of the WHO the client sent itself and whose end (315) has
  // not come: its replies are not shown.
  std::string AutoWho;
};

struct LocalTime {
  int hour = 0;
  int minute = 0;
};

// What one interpretation reads and writes outside its own state.
struct InterpreterEnv {
  InterpreterState& state;
  std::string& ownNick;         // rewritten on NICK and 001
  const std::string& realName;  // for CTCP USERINFO
  LineSender& sender;
  std::function<LocalTime()> localTime;  // for CTCP TIME
  // An ignored sender's channel messages, actions and notices are hidden too.
  bool ignoreInChannels = false;
  // An ignored sender's private message is answered with a notice saying so.
  bool ignoreNotice = true;
  // A time the server gave in seconds since 1970, as the local date and time
  // ("2024-03-01 14:05:09"); unset: the universal one.
  std::function<std::string(std::int64_t)> localDate = {};
};

ServerLineResult InterpretServerLine(const ReceiveBuffer& input, InterpreterEnv& env);

}  // namespace zelko
