#include "protocol/line_table.h"

#include <array>
#include <cstddef>

#include "protocol/command_handlers.h"
#include "protocol/numeric_replies.h"

namespace zelko {

namespace {

using R = RegistrationStep;
using O = Observation;

// Every command and numeric the client reads, the named commands first, then
// the numerics by number. A row names each step of the line; a new numeric is
// one row here and its handler (the wire form in the comment above it).
constexpr LineRow kRows[] = {
    // Registration's own, wherever they come.
    {.command = "CAP", .registration = R::Cap},
    {.command = "AUTHENTICATE", .registration = R::Authenticate},
    {.command = "TAGMSG", .registration = R::Tags},
    // What the client keeps beside the display.
    {.command = "PONG", .observe = O::OwnPong},
    {.command = "ERROR", .observe = O::Error},
    // Shown, and routed to windows.
    {.command = "CHANNEL", .interpret = HandleChannel},
    {.command = "JOIN", .interpret = HandleJoin},
    {.command = "INVITE", .interpret = HandleInvite},
    {.command = "KICK", .interpret = HandleKick},
    {.command = "KILL", .minParams = 1, .interpret = HandleKill},
    {.command = "MODE", .observe = O::ChannelKeys, .interpret = HandleMode},
    {.command = "MSG", .interpret = HandleMsg},
    {.command = "NICK", .interpret = HandleNick},
    {.command = "NOTICE", .interpret = HandleNotice},
    {.command = "PART", .interpret = HandlePart},
    {.command = "PING", .interpret = HandlePing},
    {.command = "PRIVMSG", .interpret = HandlePrivmsg},
    {.command = "QUIT", .interpret = HandleQuit},
    {.command = "TOPIC", .interpret = HandleTopic},
    {.command = "WALLOPS", .interpret = HandleWallops},
    {.command = "WALL", .interpret = HandleWall},
    // The numerics.
    {.command = "001", .registration = R::Welcome, .phase = Phase::BeforeWelcome,
     .interpret = HandleWelcome},
    {.command = "004", .interpret = HandleSilent},
    {.command = "005", .observe = O::Features},
    {.command = "221", .interpret = HandleUserMode},
    {.command = "301", .interpret = HandleAway},
    {.command = "311", .interpret = HandleWhoisUser},
    {.command = "312", .interpret = HandleWhoisServer},
    {.command = "313", .interpret = HandleWhoisOperator},
    {.command = "314", .interpret = HandleWhowasUser},
    {.command = "315", .interpret = HandleEndOfWho},
    {.command = "317", .interpret = HandleWhoisIdle},
    {.command = "318", .interpret = HandleSilent},
    {.command = "319", .interpret = HandleWhoisChannels},
    {.command = "321", .interpret = HandleSilent},
    {.command = "322", .interpret = HandleListEntry},
    {.command = "323", .interpret = HandleEndOfList},
    {.command = "324", .observe = O::ChannelKeys, .interpret = HandleChannelMode},
    {.command = "332", .interpret = HandleTopicReply},
    {.command = "352", .interpret = HandleWhoReply},
    {.command = "353", .interpret = HandleNamesReply},
    {.command = "364", .interpret = HandleLinks},
    {.command = "365", .interpret = HandleSilent},
    {.command = "366", .interpret = HandleEndOfNames},
    {.command = "369", .interpret = HandleEndOfWhowas},
    {.command = "376", .observe = O::EndOfMotd},
    {.command = "401", .interpret = HandleNoSuchNick},
    {.command = "402", .interpret = HandleNoSuchServer},
    {.command = "403", .interpret = HandleNoSuchChannel},
    {.command = "406", .interpret = HandleSilent},
    {.command = "412", .interpret = HandleNoTextToSend},
    {.command = "421", .minParams = 2, .registration = R::NoCapabilities},
    {.command = "422", .observe = O::EndOfMotd},
    {.command = "432", .registration = R::NickRefused, .phase = Phase::BeforeWelcome},
    {.command = "433", .registration = R::NickInUse, .phase = Phase::BeforeWelcome,
     .interpret = HandleNickInUse},
    {.command = "437", .registration = R::NickInUse, .phase = Phase::BeforeWelcome},
    {.command = "464", .registration = R::PasswordRefused, .phase = Phase::BeforeWelcome},
    {.command = "900", .registration = R::SaslNumeric},
    {.command = "901", .registration = R::SaslNumeric},
    {.command = "902", .registration = R::SaslNumeric},
    {.command = "903", .registration = R::SaslNumeric},
    {.command = "904", .registration = R::SaslNumeric},
    {.command = "905", .registration = R::SaslNumeric},
    {.command = "906", .registration = R::SaslNumeric},
    {.command = "907", .registration = R::SaslNumeric},
    {.command = "908", .registration = R::SaslNumeric},
};

constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Ordered as if both were in capitals.
constexpr int CompareCaseless(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char x = Upper(a[i]);
    const char y = Upper(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

constexpr bool InCapitals(std::string_view name) {
  for (char c : name) {
    if (Upper(c) != c) return false;
  }
  return !name.empty();
}

// A row does something, and its name is in capitals.
constexpr bool RowsAreSound() {
  for (const LineRow& row : kRows) {
    if (!InCapitals(row.command)) return false;
    if (row.observe == O::None && row.registration == R::None && !row.interpret) return false;
  }
  return true;
}
static_assert(RowsAreSound(), "every row names a step, its command in capitals");

// The rows in search order, sorted once by the compiler.
constexpr auto SortedRows() {
  std::array<LineRow, std::size(kRows)> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::size_t at = i;
    while (at > 0 && CompareCaseless(kRows[i].command, rows[at - 1].command) < 0) {
      rows[at] = rows[at - 1];
      --at;
    }
    rows[at] = kRows[i];
  }
  return rows;
}

constexpr auto kSorted = SortedRows();

constexpr bool NamesAreUnique() {
  for (std::size_t i = 1; i < kSorted.size(); ++i) {
    if (CompareCaseless(kSorted[i - 1].command, kSorted[i].command) == 0) return false;
  }
  return true;
}
static_assert(NamesAreUnique(), "a command has one row");

}  // namespace

const LineRow* FindLineRow(std::string_view command) {
  std::size_t low = 0;
  std::size_t high = kSorted.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const int order = CompareCaseless(kSorted[mid].command, command);
    if (order == 0) return &kSorted[mid];
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return nullptr;
}

const LineRow* WithParams(const LineRow* row, const IrcLine& line) {
  return row && line.paramCount >= row->minParams ? row : nullptr;
}

}  // namespace zelko
