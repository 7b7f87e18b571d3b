// The members of a channel window's name list, by nick: the entry the list
// shows for each, and every status mark each holds (the list shows only the
// highest, and '+' not at all). Filled from the NAMES reply and kept from the
// lines that tell of a change (JOIN, PART, KICK, QUIT, NICK, MODE), so that
// no change needs the list fetched again. Also the bound on listed names,
// which the channel listing in the server window shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/server_features.h"
#include "protocol/server_line.h"

namespace zelko {

struct WindowEntry;

// A name list (a channel's names, the server window's channel listing) holds
// at most this many entries: a server that never ends its reply cannot grow
// it without bound. One line says that the rest were not shown.
inline constexpr int kMaxListedNames = 100000;

// What the client knows of a member beyond the nick; made at the first fact.
struct MemberDetails {
  std::string userHost;
  std::string account;  // empty: none known, or logged out
  std::string realName;
  std::string awayReason;
  bool away = false;
  bool operator==(const MemberDetails&) const = default;
};

struct ChannelMember {
  std::string shown;  // the list's entry, exactly
  std::string marks;  // every status mark held ("@+")
  // Most members of a plain NAMES reply have none: one pointer each.
  std::unique_ptr<MemberDetails> details;
};

// A channel of 100,000 members fills from one reply: the members stand in
// one array and an open-addressed index of their positions finds them, so
// that adding costs no node and growing re-files positions, not members.
class ChannelMembers {
 public:
  // By nick, compared ignoring ASCII case; nullptr when not listed. Good
  // until the next Add, AddNew or Remove.
  ChannelMember* Find(std::string_view nick);
  bool Empty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }
  ChannelMember& Add(std::string_view nick, ChannelMember member);
  // Adds the member unless the nick is listed already; true when added.
  bool AddNew(std::string_view nick, std::string_view shown, std::string marks);
  void Remove(std::string_view nick);
  void Clear();

  // A nick a NAMES reply lists twice is shown twice (the list keeps
  // duplicates); the further entries go at the first change about the nick.
  void AddAgain(std::string_view nick, std::string_view shown);
  std::vector<std::string> TakeAgain(std::string_view nick);

 private:
  struct Member {
    std::string key;  // the upper-cased nick
    std::size_t hash = 0;
    ChannelMember member;
  };
  // The members stand in pages that never move, so that growing copies none;
  // small pages, as most of the 256 windows a client may hold are small
  // channels.
  static constexpr std::size_t kPage = 64;
  Member& MemberAt(std::size_t position) { return pages_[position / kPage][position % kPage]; }
  const Member& MemberAt(std::size_t position) const {
    return pages_[position / kPage][position % kPage];
  }
  // An index slot: the member's position + 1 (0: free) in the low half, the
  // high half of its hash in the high half, so that a look-up reads only the
  // members whose hash matches.
  static std::uint64_t Slot(std::size_t position, std::size_t hash) {
    return (static_cast<std::uint64_t>(hash) & ~std::uint64_t{0xffffffff}) | (position + 1);
  }
  static std::size_t PositionIn(std::uint64_t slot) { return (slot & 0xffffffff) - 1; }
  // The index slot that holds the key, or the free slot where it would go.
  std::size_t SlotOf(std::string_view key, std::size_t hash) const;
  // Room for one more member at most half the index full.
  void MakeRoom();
  void Insert(std::string key, std::size_t hash, ChannelMember member, std::size_t slot);

  std::vector<std::unique_ptr<Member[]>> pages_;
  std::size_t count_ = 0;                                   // members in the pages, in no order
  std::vector<std::uint64_t> index_;                        // a power of two long
  std::vector<std::pair<std::string, std::string>> again_;  // upper-cased nick, entry
};

// The list of the entry's window starts afresh (a new NAMES reply, a new
// listing, a reconnection).
void ClearNameList(WindowEntry& entry);

// Adds to the window's name list while it has room; the first entry left
// out says so in the window, once for the list (`what`: "names",
// "channels"). True when added.
bool AddListedName(WindowEntry& entry, std::string_view name, std::string_view what);

// A name of a NAMES reply for the entry's channel window, `received` as the
// server sent it ("@+bob "), `shown` as the list is to show it ("@bob ").
void ListMember(WindowEntry& entry, std::string_view received, std::string_view shown);

// The same with the user and host a NAMES reply of userhost-in-names gave.
void ListMember(WindowEntry& entry, std::string_view received, std::string_view shown,
                std::string_view userHost);

// The facts a line told of the member `nick`; the list shows them (away
// greyed, the rest in its tool tip). False when the window does not list the nick.
bool LearnMemberFacts(WindowEntry& entry, std::string_view nick, const PersonFacts& facts);

// The tool tip of a member: nick and user@host, account, away reason, real name.
std::string MemberToolTip(std::string_view nick, const MemberDetails& details);

// True when the channel window lists the nick.
bool ListsMember(WindowEntry& entry, std::string_view nick);

// Someone else joined (with what the JOIN told), left (PART, KICK, QUIT) or
// became `newNick`.
void MemberJoined(WindowEntry& entry, std::string_view nick, const PersonFacts& facts = {});
void MemberLeft(WindowEntry& entry, std::string_view nick);
void MemberRenamed(WindowEntry& entry, std::string_view nick, std::string_view newNick);
// A MODE of the channel: `modes` is its mode string and parameters.
void MemberModesChanged(WindowEntry& entry, const std::vector<std::string>& modes,
                        const ServerFeatures& features);

}  // namespace zelko
