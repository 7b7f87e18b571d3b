// The table of received lines: one row per command or numeric the client
// knows, naming every step the line takes on its way in. A line passes the
// steps in this order, each where its layer is:
//
//   observe       what the client keeps beside the display (core/receive_loop.cpp)
//   registration  CAP, SASL and the refusals before the welcome (protocol/registration.cpp)
//   interpret     the display texts and the route (protocol/command_handlers.cpp,
//                 protocol/numeric_replies.cpp); the route acts on windows
//                 (kRoutes, core/receive_loop.cpp)
//
// A line whose command has no row is shown as received (or as "[SERVER] ..."
// when the server itself sent it).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "protocol/irc_line.h"
#include "protocol/server_line.h"

namespace zelko {

struct Interpretation;
using Handler = void (*)(Interpretation&);

// What the receive loop learns from a line beside its interpretation.
enum class Observation : std::uint8_t {
  None,
  OwnPong,      // the answer to the keep-alive's own PING: not routed
  Error,        // may say the user is banned: no reconnection
  Features,     // 005: the server's features
  EndOfMotd,    // 376, 422: registration ended, the logs' network is settled
  ChannelKeys,  // 324, MODE: the channel keys the client keeps
};

// The registration machine's step for a line (Registration::Handle).
enum class RegistrationStep : std::uint8_t {
  None,
  Cap,
  Authenticate,
  SaslNumeric,      // 900-908
  Tags,             // TAGMSG: only tags, nothing to show
  NoCapabilities,   // 421 of CAP: the server has none
  Welcome,          // 001: registration is over (the line goes on)
  NickInUse,        // 433, 437
  NickRefused,      // 432
  PasswordRefused,  // 464
};

// When the registration step runs.
enum class Phase : std::uint8_t { Always, BeforeWelcome };

// The routes an interpretation may choose from what the line says (an own
// JOIN opens a window, anyone else's goes to the channel); RouteServer, the
// server window, is always one. Each route is a row of kRoutes
// (core/receive_loop.cpp).
class RouteSet {
 public:
  constexpr RouteSet() = default;
  constexpr RouteSet(std::initializer_list<RouteCode> codes) {
    for (RouteCode code : codes) bits_ |= Bit(code);
  }
  constexpr bool Has(RouteCode code) const {
    return code == RouteServer || (bits_ & Bit(code)) != 0;
  }

 private:
  static constexpr std::uint32_t Bit(RouteCode code) {
    return std::uint32_t{1} << static_cast<unsigned>(code);
  }
  std::uint32_t bits_ = 0;
};

struct LineRow {
  std::string_view command;  // in capitals; found in any case
  // Fewer parameters than this: no step of the row runs and the line goes on
  // as one without a row.
  std::uint8_t minParams = 0;
  Observation observe = Observation::None;
  RegistrationStep registration = RegistrationStep::None;
  Phase phase = Phase::Always;
  // Runs only for the command spelt as in the row (servers send capitals).
  Handler interpret = nullptr;
  RouteSet routes{};
  // The interpretation always makes the text shown itself: the server line's
  // default text is not built first (a listing of 100,000 channels, a NAMES
  // reply of thousands of lines).
  bool ownText = false;
};

// The row of `command`, compared ignoring ASCII case; nullptr when none.
// No allocation: one hash of the word into a table the compiler filled.
const LineRow* FindLineRow(std::string_view command);

// Every row, in the table's order.
std::span<const LineRow> LineRows();

// `row` when `line` has at least the row's parameters, else nullptr: the one
// place where the count is checked.
const LineRow* WithParams(const LineRow* row, const IrcLine& line);

// The row whose steps are to run for a parsed line.
inline const LineRow* RowToRun(std::string_view command, const IrcLine& line) {
  return WithParams(FindLineRow(command), line);
}

// The row whose interpretation runs for a line: the command spelt as the
// row spells it, and the parameters the row asks for.
inline const LineRow* InterpretedRow(std::string_view command, const IrcLine& line) {
  const LineRow* row = RowToRun(command, line);
  return row && row->interpret && row->command == command ? row : nullptr;
}

// The registration step runs for this row now.
inline bool Registers(const LineRow& row, bool welcomed) {
  return row.registration != RegistrationStep::None && (row.phase == Phase::Always || !welcomed);
}

}  // namespace zelko
