#include "core/channel_members.h"

#include <algorithm>
#include <cstdint>

#include "core/window_table.h"
#include "core/windows.h"
#include "protocol/listed_nick.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// The parts of a list entry: the marks before the nick, the nick, and the
// spaces after it ("@bob " is "@", "bob", " ").
struct EntryParts {
  std::string_view marks, nick, tail;
};

EntryParts SplitEntry(std::string_view shown) {
  const std::string_view nick = ListedNick(shown);
  if (nick.empty()) return {shown, {}, {}};
  const std::size_t start = static_cast<std::size_t>(nick.data() - shown.data());
  return {shown.substr(0, start), nick, shown.substr(start + nick.size())};
}

// The status marks a NAMES reply put before the nick, all of them.
std::string LeadingMarks(std::string_view received) {
  return std::string(
      received.substr(0, std::min(received.find_first_not_of(kStatusMarks), received.size())));
}

// The mark the list shows for a member's marks: the highest, in the order the
// server announced (then the usual order); voice is never shown.
std::string ShownMark(std::string_view marks, const ServerFeatures& features) {
  const std::string order = features.prefixMarks + "~&!@%+";
  for (char mark : order) {
    if (marks.find(mark) == std::string_view::npos) continue;
    return mark == '+' ? std::string() : std::string(1, mark);
  }
  return {};
}

// The nick's key (upper-cased as UpperCase does, cut as it cuts) and its
// hash, made in one pass: every name of a reply is looked up once.
std::size_t KeyOf(std::string_view nick, std::string& key) {
  key.assign(nick.substr(0, std::min(nick.size(), kMaxText)));
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a, then mixed for the index's masks
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return static_cast<std::size_t>(hash);
}

// The entry goes from the window's list.
void Unlist(WindowEntry& entry, std::string_view shown) { entry.window->RemoveName(shown); }

void ShowLook(WindowEntry& entry, std::string_view nick, const ChannelMember& member) {
  if (!member.details) return;
  entry.window->SetNameLook(nick, member.details->away, MemberToolTip(nick, *member.details));
}

// A member with details leaves its look behind it: the next of that nick starts plain.
void ForgetLook(WindowEntry& entry, std::string_view nick, const ChannelMember& member) {
  if (member.details) entry.window->SetNameLook(nick, false, {});
}

void Merge(MemberDetails& details, const PersonFacts& facts) {
  if (facts.userHost) details.userHost = *facts.userHost;
  if (facts.account) details.account = *facts.account;
  if (facts.realName) details.realName = *facts.realName;
  if (facts.away) details.away = *facts.away;
  if (facts.awayReason) details.awayReason = *facts.awayReason;
  if (!details.away) details.awayReason.clear();
}

}  // namespace

std::size_t ChannelMembers::SlotOf(std::string_view key, std::size_t hash) const {
  const std::size_t mask = index_.size() - 1;
  const std::uint64_t high = Slot(0, hash) & ~std::uint64_t{0xffffffff};
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t held = index_[slot];
    if (held == 0) return slot;
    if ((held & ~std::uint64_t{0xffffffff}) != high) continue;
    const Member& member = MemberAt(PositionIn(held));
    if (member.hash == hash && member.key == key) return slot;
  }
}

void ChannelMembers::MakeRoom() {
  if (2 * (count_ + 1) <= index_.size()) return;
  index_.assign(std::max<std::size_t>(16, 2 * index_.size()), 0);
  const std::size_t mask = index_.size() - 1;
  for (std::size_t k = 0; k < count_; ++k) {
    const std::size_t hash = MemberAt(k).hash;
    std::size_t slot = hash & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = Slot(k, hash);
  }
}

void ChannelMembers::Insert(std::string key, std::size_t hash, ChannelMember member,
                            std::size_t slot) {
  if (count_ == pages_.size() * kPage) pages_.push_back(std::make_unique<Member[]>(kPage));
  index_[slot] = Slot(count_, hash);
  Member& placed = MemberAt(count_++);
  placed.key = std::move(key);
  placed.hash = hash;
  placed.member = std::move(member);
}

ChannelMember* ChannelMembers::Find(std::string_view nick) {
  if (count_ == 0) return nullptr;
  std::string key;
  const std::size_t hash = KeyOf(nick, key);
  const std::size_t slot = SlotOf(key, hash);
  return index_[slot] == 0 ? nullptr : &MemberAt(PositionIn(index_[slot])).member;
}

ChannelMember& ChannelMembers::Add(std::string_view nick, ChannelMember member) {
  MakeRoom();
  std::string key;
  const std::size_t hash = KeyOf(nick, key);
  const std::size_t slot = SlotOf(key, hash);
  if (index_[slot] != 0) return MemberAt(PositionIn(index_[slot])).member = std::move(member);
  Insert(std::move(key), hash, std::move(member), slot);
  return MemberAt(count_ - 1).member;
}

bool ChannelMembers::AddNew(std::string_view nick, std::string_view shown, std::string marks) {
  MakeRoom();
  std::string key;
  const std::size_t hash = KeyOf(nick, key);
  const std::size_t slot = SlotOf(key, hash);
  if (index_[slot] != 0) return false;
  Insert(std::move(key), hash, {std::string(shown), std::move(marks), nullptr}, slot);
  return true;
}

void ChannelMembers::Remove(std::string_view nick) {
  if (count_ == 0) return;
  std::string key;
  const std::size_t hash = KeyOf(nick, key);
  std::size_t slot = SlotOf(key, hash);
  if (index_[slot] == 0) return;
  const std::size_t position = PositionIn(index_[slot]);
  // Later slots of the same run move back into the gap, so that every key
  // stays reachable from its home slot without marks of removal.
  const std::size_t mask = index_.size() - 1;
  for (std::size_t next = (slot + 1) & mask; index_[next] != 0; next = (next + 1) & mask) {
    const std::size_t home = MemberAt(PositionIn(index_[next])).hash & mask;
    // The entry at `next` may fill the gap unless its home lies after the gap.
    if (((next - home) & mask) >= ((next - slot) & mask)) {
      index_[slot] = index_[next];
      slot = next;
    }
  }
  index_[slot] = 0;
  // The last member takes the freed position.
  const std::size_t last = count_ - 1;
  if (position != last) {
    const std::size_t lastHash = MemberAt(last).hash;
    std::size_t its = lastHash & mask;
    while (index_[its] == 0 || PositionIn(index_[its]) != last) its = (its + 1) & mask;
    index_[its] = Slot(position, lastHash);
    MemberAt(position) = std::move(MemberAt(last));
  }
  MemberAt(last) = {};
  --count_;
}

void ChannelMembers::Clear() {
  pages_.clear();
  count_ = 0;
  index_.clear();
  again_.clear();
}

void ChannelMembers::AddAgain(std::string_view nick, std::string_view shown) {
  again_.emplace_back(UpperCase(nick), std::string(shown));
}

std::vector<std::string> ChannelMembers::TakeAgain(std::string_view nick) {
  std::vector<std::string> entries;
  if (again_.empty()) return entries;
  const std::string key = UpperCase(nick);
  std::erase_if(again_, [&](std::pair<std::string, std::string>& again) {
    if (again.first != key) return false;
    entries.push_back(std::move(again.second));
    return true;
  });
  return entries;
}

void ClearNameList(WindowEntry& entry) {
  entry.window->ClearNames();
  entry.namesCut = false;
  entry.members.Clear();
}

bool AddListedName(WindowEntry& entry, std::string_view name, std::string_view what) {
  if (entry.window->NameCount() < kMaxListedNames) {
    entry.window->AddName(name);
    return true;
  }
  if (entry.namesCut) return false;
  entry.namesCut = true;
  ShowLine(entry.window, "[CLIENT] Only the first " + std::to_string(kMaxListedNames) + " " +
                             std::string(what) + " are listed; the rest are not shown");
  return false;
}

void ListMember(WindowEntry& entry, std::string_view received, std::string_view shown) {
  if (!AddListedName(entry, shown, "names")) return;
  const std::string_view nick = ListedNick(shown);
  if (nick.empty()) return;
  if (!entry.members.AddNew(nick, shown, LeadingMarks(received)))
    entry.members.AddAgain(nick, shown);
}

void ListMember(WindowEntry& entry, std::string_view received, std::string_view shown,
                std::string_view userHost) {
  ListMember(entry, received, shown);
  PersonFacts facts;
  facts.userHost = std::string(userHost);
  LearnMemberFacts(entry, ListedNick(shown), facts);
}

bool LearnMemberFacts(WindowEntry& entry, std::string_view nick, const PersonFacts& facts) {
  ChannelMember* member = entry.members.Find(nick);
  if (!member) return false;
  if (facts.Empty()) return true;
  const bool fresh = !member->details;
  if (fresh) member->details = std::make_unique<MemberDetails>();
  const MemberDetails before = *member->details;
  Merge(*member->details, facts);
  // A fact told again (every message's account, a second WHO) repaints nothing.
  if (!fresh && *member->details == before) return true;
  ShowLook(entry, ListedNick(member->shown), *member);
  return true;
}

std::string MemberToolTip(std::string_view nick, const MemberDetails& details) {
  std::string tip(nick);
  if (!details.userHost.empty()) tip += " (" + details.userHost + ")";
  if (!details.account.empty()) tip += "\nLogged in as " + details.account;
  if (details.away) {
    tip += details.awayReason.empty() ? "\nAway" : "\nAway: " + details.awayReason;
  }
  if (!details.realName.empty()) tip += "\nReal name: " + details.realName;
  return tip;
}

bool ListsMember(WindowEntry& entry, std::string_view nick) {
  return entry.members.Find(TrimSpacesView(nick)) != nullptr;
}

void MemberJoined(WindowEntry& entry, std::string_view nick, const PersonFacts& facts) {
  if (nick.empty()) return;
  if (!entry.members.Find(nick)) {
    if (!AddListedName(entry, nick, "names")) return;
    entry.members.Add(nick, {std::string(nick), {}, nullptr});
  }
  LearnMemberFacts(entry, nick, facts);
}

void MemberLeft(WindowEntry& entry, std::string_view nick) {
  const ChannelMember* member = entry.members.Find(nick);
  if (!member) return;
  ForgetLook(entry, ListedNick(member->shown), *member);
  Unlist(entry, member->shown);
  for (const std::string& again : entry.members.TakeAgain(nick)) Unlist(entry, again);
  entry.members.Remove(nick);
}

void MemberRenamed(WindowEntry& entry, std::string_view nick, std::string_view newNick) {
  ChannelMember* member = entry.members.Find(nick);
  if (!member || newNick.empty()) return;
  ChannelMember renamed{member->shown, member->marks, nullptr};
  if (member->details) renamed.details = std::make_unique<MemberDetails>(*member->details);
  MemberLeft(entry, nick);  // no entry or look of the old nick stays
  const EntryParts parts = SplitEntry(renamed.shown);
  renamed.shown = std::string(parts.marks) + std::string(newNick) + std::string(parts.tail);
  // A member already listed under the new nick was a stale entry.
  MemberLeft(entry, newNick);
  entry.window->AddName(renamed.shown);  // in the place the old entry left
  ChannelMember& placed = entry.members.Add(newNick, std::move(renamed));
  ShowLook(entry, newNick, placed);
}

void MemberModesChanged(WindowEntry& entry, const std::vector<std::string>& modes,
                        const ServerFeatures& features) {
  if (modes.empty() || entry.members.Empty()) return;
  const std::vector<std::string_view> parts(modes.begin(), modes.end());
  for (const ModeChange& change : ReadModeChanges(parts, features)) {
    const std::size_t rank = features.prefixModes.find(change.mode);
    if (rank == std::string::npos || rank >= features.prefixMarks.size()) continue;
    ChannelMember* member = entry.members.Find(change.parameter);
    if (!member) continue;
    const char mark = features.prefixMarks[rank];
    std::string marks = member->marks;
    std::erase(marks, mark);
    if (change.adding) marks += mark;
    if (marks == member->marks) continue;
    const EntryParts parts = SplitEntry(member->shown);
    std::string shown = ShownMark(marks, features) + std::string(parts.nick) +
                        std::string(parts.tail);
    member->marks = std::move(marks);
    if (shown == member->shown) continue;
    for (const std::string& again : entry.members.TakeAgain(change.parameter)) Unlist(entry, again);
    Unlist(entry, member->shown);
    entry.window->AddName(shown);
    member->shown = std::move(shown);
  }
}

}  // namespace zelko
