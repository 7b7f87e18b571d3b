#include "protocol/line_table.h"

#include <array>
#include <cstddef>
#include <span>

#include "protocol/command_handlers.h"
#include "protocol/numeric_replies.h"
#include "protocol/presence_lines.h"
#include "protocol/standard_replies.h"

namespace zelko {

namespace {

using R = RegistrationStep;
using O = Observation;

// Every command and numeric the client reads, the named commands first, then
// the numerics by number. A row names each step of the line and the routes
// its interpretation may choose; a new numeric is one row here and its
// handler (the wire form in the comment above it).
constexpr LineRow kRows[] = {
    // Registration's own, wherever they come.
    {.command = "CAP", .registration = R::Cap},
    {.command = "AUTHENTICATE", .registration = R::Authenticate},
    {.command = "TAGMSG", .registration = R::Tags},
    // What the client keeps beside the display.
    {.command = "PONG", .observe = O::OwnPong},
    {.command = "ERROR", .observe = O::Error, .interpret = HandleError},
    // Shown, and routed to windows.
    {.command = "CHANNEL", .interpret = HandleChannel},
    {.command = "JOIN", .interpret = HandleJoin, .routes = {RouteOwnJoin, RouteConversation}},
    {.command = "INVITE", .interpret = HandleInvite, .routes = {RouteWindowIfOpen}},
    {.command = "KICK", .interpret = HandleKick, .routes = {RouteOwnLeave, RouteConversation}},
    {.command = "KILL", .minParams = 1, .interpret = HandleKill, .routes = {RouteKilled}},
    {.command = "MODE",
     .observe = O::ChannelKeys,
     .interpret = HandleMode,
     .routes = {RouteConversation}},
    {.command = "MSG", .interpret = HandleMsg},
    {.command = "NICK", .interpret = HandleNick, .routes = {RouteNickChange}},
    {.command = "NOTICE", .interpret = HandleNotice, .routes = {RouteChannelNotice}},
    {.command = "PART", .interpret = HandlePart, .routes = {RouteOwnLeave, RouteConversation}},
    {.command = "PING", .interpret = HandlePing},
    {.command = "PRIVMSG",
     .interpret = HandlePrivmsg,
     .routes = {RouteConversation, RouteDccRequest}},
    {.command = "QUIT", .interpret = HandleQuit, .routes = {RouteQuit}},
    {.command = "TOPIC", .interpret = HandleTopic, .routes = {RouteTopic}},
    {.command = "WALLOPS", .interpret = HandleWallops},
    {.command = "WALL", .interpret = HandleWall},
    {.command = "AWAY", .interpret = HandleAwayChange, .routes = {RoutePresence}},
    {.command = "ACCOUNT", .minParams = 1, .interpret = HandleAccount, .routes = {RoutePresence}},
    {.command = "CHGHOST",
     .minParams = 2,
     .interpret = HandleHostChange,
     .routes = {RoutePresence}},
    {.command = "SETNAME",
     .minParams = 1,
     .interpret = HandleNameChange,
     .routes = {RoutePresence}},
    {.command = "FAIL", .minParams = 2, .interpret = HandleFail, .routes = {RouteWindowIfOpen}},
    {.command = "WARN", .minParams = 2, .interpret = HandleWarn, .routes = {RouteWindowIfOpen}},
    {.command = "NOTE", .minParams = 2, .interpret = HandleNote, .routes = {RouteWindowIfOpen}},
    // The numerics.
    {.command = "001",
     .registration = R::Welcome,
     .phase = Phase::BeforeWelcome,
     .interpret = HandleWelcome,
     .routes = {RouteNickChange}},
    {.command = "004", .interpret = HandleSilent},
    {.command = "005", .observe = O::Features, .interpret = HandleFeatures},
    {.command = "221", .interpret = HandleUserMode},
    {.command = "301", .interpret = HandleAway, .routes = {RoutePresence}},
    {.command = "311", .interpret = HandleWhoisUser},
    {.command = "312", .interpret = HandleWhoisServer},
    {.command = "313", .interpret = HandleWhoisOperator},
    {.command = "314", .interpret = HandleWhowasUser},
    {.command = "315", .interpret = HandleEndOfWho},
    {.command = "317", .interpret = HandleWhoisIdle},
    {.command = "318", .interpret = HandleSilent},
    {.command = "319", .interpret = HandleWhoisChannels},
    {.command = "321", .interpret = HandleSilent},
    {.command = "322",
     .interpret = HandleListEntry,
     .routes = {RouteListFirst, RouteListMore},
     .ownText = true},
    {.command = "323", .interpret = HandleEndOfList, .routes = {RouteListEnd}},
    {.command = "324",
     .observe = O::ChannelKeys,
     .interpret = HandleChannelMode,
     .routes = {RouteConversation}},
    {.command = "329",
     .minParams = 3,
     .interpret = HandleChannelCreated,
     .routes = {RouteWindowIfOpen}},
    {.command = "330", .minParams = 3, .interpret = HandleWhoisAccount, .routes = {RoutePresence}},
    {.command = "332", .interpret = HandleTopicReply, .routes = {RouteTopic}},
    {.command = "333",
     .minParams = 4,
     .interpret = HandleTopicSetter,
     .routes = {RouteWindowIfOpen}},
    {.command = "352", .interpret = HandleWhoReply, .routes = {RoutePresence}},
    {.command = "353",
     .interpret = HandleNamesReply,
     .routes = {RouteNames, RouteNamesMore},
     .ownText = true},
    {.command = "354", .interpret = HandleWhoxReply, .routes = {RoutePresence}},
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
    {.command = "433",
     .registration = R::NickInUse,
     .phase = Phase::BeforeWelcome,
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

constexpr bool SameCaseless(std::string_view a, std::string_view row) {
  if (a.size() != row.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != row[i] && Upper(a[i]) != row[i]) return false;  // capitals are the rule
  }
  return true;
}

constexpr bool InCapitals(std::string_view name) {
  for (char c : name) {
    if (Upper(c) != c) return false;
  }
  return !name.empty();
}

// A row's name is in capitals and no other row has it (that each row names
// a step is a test's: a function's address is no constant to every compiler).
constexpr bool NamesAreSound() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    if (!InCapitals(kRows[i].command)) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kRows[j].command == kRows[i].command) return false;
    }
  }
  return true;
}
static_assert(NamesAreSound(), "every row's command in capitals, once");

// The rows are found by a hash of the name's length and its first, middle
// and last byte, ignoring case (bit 5 of a letter), in a table the compiler
// fills: a lookup reads four bytes and compares one name, or a few.
constexpr std::size_t kSlots = 256;  // a power of two, well above the rows
static_assert(std::size(kRows) < kSlots / 2);

constexpr std::size_t Folded(char c) { return static_cast<unsigned char>(c) & 0xDFu; }

// The four bytes in one word, spread over the slots by the golden ratio.
constexpr std::size_t Hash(std::string_view name) {
  if (name.empty()) return 0;
  const std::uint32_t word =
      static_cast<std::uint32_t>((name.size() & 0xFFu) << 24 | Folded(name.front()) << 16 |
                                 Folded(name[name.size() / 2]) << 8 | Folded(name.back()));
  return static_cast<std::uint32_t>(word * 0x9E3779B1u) >> 24;
}
static_assert(kSlots == 256, "Hash gives eight bits");

// Each slot holds a row's index + 1, or 0 when empty.
constexpr auto Slots() {
  std::array<std::uint8_t, kSlots> slots{};
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    std::size_t at = Hash(kRows[i].command);
    while (slots[at] != 0) at = (at + 1) & (kSlots - 1);
    slots[at] = static_cast<std::uint8_t>(i + 1);
  }
  return slots;
}

constexpr auto kSlotsOfRows = Slots();

}  // namespace

const LineRow* FindLineRow(std::string_view command) {
  for (std::size_t at = Hash(command);; at = (at + 1) & (kSlots - 1)) {
    const std::uint8_t slot = kSlotsOfRows[at];
    if (slot == 0) return nullptr;
    const LineRow& row = kRows[slot - 1];
    if (SameCaseless(command, row.command)) return &row;
  }
}

std::span<const LineRow> LineRows() { return kRows; }

const LineRow* WithParams(const LineRow* row, const IrcLine& line) {
  return row && line.paramCount >= row->minParams ? row : nullptr;
}

}  // namespace zelko
