// What the server message interpreter reads and returns.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelko {

// One received line as up to ten chunks of at most 255 bytes. A line is kept
// 254 bytes to a chunk; a chunk the line continues beyond ends with
// kContinuationMark as its 255th byte.
inline constexpr char kContinuationMark = '\x05';
inline constexpr std::size_t kChunkText = 254;
inline constexpr int kChunkCount = 10;

struct ReceiveBuffer {
  std::array<std::string, kChunkCount> chunks;  // chunks[0] is chunk 1
  // The line's message tags (without '@'), taken off before the chunks:
  // not part of the line the interpreter reads.
  std::string tags;
  const std::string& Chunk(int n) const { return chunks[n - 1]; }
  std::string& Chunk(int n) { return chunks[n - 1]; }
  void Clear() {
    for (auto& c : chunks) c.clear();
    tags.clear();
  }
  // Splits a whole line (terminator removed) into chunks; what does not fit
  // in ten chunks is dropped.
  static ReceiveBuffer FromLine(std::string_view line);
  // The whole line again: the chunks without their continuation marks.
  std::string Line() const;
  // True when the line is chunk 1 alone.
  bool OneChunk() const { return chunks[1].empty(); }
};

enum RouteCode : std::int16_t {
  RouteServer = 0,
  RouteOwnJoin = 1,
  RouteOwnLeave = 2,
  RouteNickChange = 5,
  RouteTopic = 7,
  RouteConversation = 8,
  RouteNames = 9,  // the first NAMES line for a channel since its last end of NAMES
  RouteQuit = 11,
  RouteListMore = 12,
  RouteListFirst = 13,
  RouteKilled = 14,
  RouteNamesMore = 15,      // a further NAMES line of the same listing: adds to the list
  RouteDccRequest = 16,     // a private CTCP DCC request: target the sender, secondText the request
  RouteListEnd = 21,        // the end of a channel listing (323): nothing is shown
  RouteChannelNotice = 20,  // a notice to a channel: the server window and the channel's window
  // What a line tells of a person (target the nick): the name lists follow
  // it; the text, if any, goes to the person's open query window only, or
  // with `MemberChange::toServer` to the server window (and secondText, if
  // any, to the open query when the line told it something new).
  RoutePresence = 24,
  // The text goes to the open window of the target, else the server window.
  RouteWindowIfOpen = 25,
};

// What a line tells of a person beside its text: each only when the line
// tells it (extended-join, away-notify, account-notify, chghost, setname,
// WHO replies, RPL_AWAY, userhost-in-names).
struct PersonFacts {
  std::optional<std::string> userHost;
  std::optional<std::string> account;  // empty: logged out
  std::optional<std::string> realName;
  std::optional<bool> away;
  std::optional<std::string> awayReason;
  bool Empty() const { return !userHost && !account && !realName && !away && !awayReason; }
};

// What a line tells of channel members beside its text, so that the
// receive loop keeps the name lists from the lines themselves: someone else
// joined (`nick`) or left (PART or KICK of `nick`) the target channel, a
// nick became `nick` (NICK), or the target channel's modes changed
// (`modes`: the mode string and its parameters, as sent); or what a line
// tells of the person `nick` (Facts; a join's facts come with Joined).
struct MemberChange {
  enum Kind : std::int8_t { None, Joined, Left, Renamed, Modes, Facts };
  Kind kind = None;
  std::string nick;
  std::vector<std::string> modes;
  // Made at the first fact: most lines tell none, and build no facts.
  std::optional<PersonFacts> facts;
  bool toServer = false;  // RoutePresence: the text goes to the server window
  PersonFacts& FillFacts() {
    if (!facts) facts.emplace();
    return *facts;
  }
  const PersonFacts& KnownFacts() const {
    static const PersonFacts kNone;
    return facts ? *facts : kNone;
  }
};

struct ServerLineResult {
  RouteCode code = RouteServer;
  std::array<std::string, 10> display;  // display[0] is Display(1), the text to show
  std::string target;
  std::string secondText;
  // A nick change of the user's own (NICK from the user, the welcome).
  bool aboutUser = false;
  // The server's welcome (001): a server line, for the server window only,
  // whichever windows list the nick it names.
  bool welcome = false;
  MemberChange member;
  const std::string& Display(int n) const { return display[n - 1]; }
  std::string& Display(int n) { return display[n - 1]; }
};

}  // namespace zelko
