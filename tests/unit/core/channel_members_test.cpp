// The name list of a channel kept from the lines that change it: each event
// against the list it leaves, which is the list a fresh NAMES reply would
// give (the names a reply ends with a space keep it), and never a NAMES
// request.
#include "core/channel_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/text.h"
#include "tests/support/recording_core.h"

namespace zelko {
namespace {

using Names = std::vector<std::string>;

struct MemberCase {
  const char* what;
  std::string names;               // the NAMES reply for #c on joining
  std::vector<std::string> lines;  // then these, in order
  Names left;                      // the list they leave
  bool multiPrefix = false;
  std::string prefix = "";  // a PREFIX= of the server's 005
};

// Welcomed (with multi-prefix when asked), in #c with its NAMES reply.
struct Channel {
  explicit Channel(const MemberCase& c) {
    client.Start();
    if (c.multiPrefix) {
      client.Receive(":irc.test CAP * LS :multi-prefix");
      client.Receive(":irc.test CAP me ACK :multi-prefix");
    }
    client.Receive(":irc.test 001 me :Welcome");
    if (!c.prefix.empty()) client.Receive(":irc.test 005 me " + c.prefix + " :are supported");
    client.Receive(":me!me@h JOIN :#c");
    client.Receive(":irc.test 353 me = #c :" + c.names);
    client.Receive(":irc.test 366 me #c :End of /NAMES list.");
    client.ClearSent();
  }
  RecordingCore client;
};

TEST(ChannelMembers, EachChangeLeavesTheListAReplyWouldGive) {
  const std::string fivePrefixes = "PREFIX=(qaohv)~&@%+";
  const std::vector<MemberCase> cases = {
      {"join adds the nick", "@op me", {":ann!a@h JOIN :#c"}, {"@op ", "ann", "me"}},
      {"extended join", "@op me", {":ann!a@h JOIN #c acct :Ann"}, {"@op ", "ann", "me"}},
      {"join of a member listed already",
       "@op ann me",
       {":ANN!a@h JOIN :#c"},
       {"@op ", "ann ", "me"}},
      {"join of another channel", "@op me", {":ann!a@h JOIN :#other"}, {"@op ", "me"}},
      {"part takes the member out", "@op ann me", {":ann!a@h PART #c :bye"}, {"@op ", "me"}},
      {"part in another letter case", "@op ann me", {":ANN!a@h PART #c"}, {"@op ", "me"}},
      {"part of someone unlisted", "@op ann me", {":zed!z@h PART #c"}, {"@op ", "ann ", "me"}},
      {"part of an operator", "@op ann me", {":op!o@h PART #c"}, {"ann ", "me"}},
      {"kick takes the victim out", "@op ann me", {":op!o@h KICK #c ann :out"}, {"@op ", "me"}},
      {"quit takes the member out", "@op ann me", {":ann!a@h QUIT :gone"}, {"@op ", "me"}},
      {"nick keeps the mark and the space",
       "@op ann me",
       {":op!o@h NICK :boss"},
       {"@boss ", "ann ", "me"}},
      {"nick in another letter case", "@op ann me", {":ann!a@h NICK :ANN"}, {"@op ", "ANN ", "me"}},
      {"the user's own nick", "@op ann me", {":me!me@h NICK :me2"}, {"@op ", "ann ", "me2"}},
      {"nick onto a stale entry", "@op ann bob me", {":ann!a@h NICK :bob"}, {"@op ", "bob ", "me"}},
      {"op shows '@'", "@op ann me", {":op!o@h MODE #c +o ann"}, {"@ann ", "@op ", "me"}},
      {"deop", "@op ann me", {":op!o@h MODE #c -o op"}, {"ann ", "me", "op "}},
      {"voice is not shown", "@op ann me", {":op!o@h MODE #c +v ann"}, {"@op ", "ann ", "me"}},
      {"op and voice, then deop, in one line",
       "@op ann me",
       {":op!o@h MODE #c +ov ann ann", ":op!o@h MODE #c -o ann"},
       {"@op ", "ann ", "me"}},
      {"modes with parameters of their own",
       "@op ann bob me",
       {":op!o@h MODE #c +bo *!*@bad ann", ":op!o@h MODE #c +lkv 10 key bob",
        ":op!o@h MODE #c -lo bob"},
       {"@ann ", "@op ", "bob ", "me"}},
      {"mode of someone unlisted",
       "@op ann me",
       {":op!o@h MODE #c +o zed"},
       {"@op ", "ann ", "me"}},
      {"a mode taken from the user",
       "@op me",
       {":op!o@h MODE #c +o me", ":op!o@h MODE #c -o me"},
       {"@op ", "me"}},
      {"a member listed twice is listed once after a change",
       "ann ann me",
       {":op!o@h MODE #c +o ann"},
       {"@ann ", "me"}},
      {"and leaves whole", "ann ann me", {":ann!a@h PART #c"}, {"me"}},
      {"multi-prefix: deop leaves the voice, not shown",
       "@+ann me",
       {":op!o@h MODE #c -o ann"},
       {"ann ", "me"},
       true},
      {"multi-prefix: the next mark shows",
       "@%ann me",
       {":op!o@h MODE #c -o ann"},
       {"%ann ", "me"},
       true,
       fivePrefixes},
      {"multi-prefix: a lower mark stays hidden",
       "@ann me",
       {":op!o@h MODE #c +h ann"},
       {"@ann ", "me"},
       true,
       fivePrefixes},
      {"multi-prefix: the highest in the server's order",
       "ann me",
       {":op!o@h MODE #c +hq ann ann", ":op!o@h MODE #c -q ann"},
       {"%ann ", "me"},
       true,
       fivePrefixes},
      {"join, op, nick and part of one member",
       "@op me",
       {":ann!a@h JOIN :#c", ":op!o@h MODE #c +o ann", ":ann!a@h NICK :anna", ":anna!a@h PART #c"},
       {"@op ", "me"}},
  };
  for (const MemberCase& c : cases) {
    Channel channel(c);
    for (const std::string& line : c.lines) channel.client.Receive(line);
    const RecordingView* window = channel.client.desktop.Window("#c");
    ASSERT_NE(window, nullptr) << c.what;
    EXPECT_EQ(window->Names(), c.left) << c.what;
    for (const std::string& sent : channel.client.sent) {
      EXPECT_FALSE(sent.starts_with("NAMES")) << c.what << ": " << sent;
    }
  }
}

// A new NAMES reply starts the members afresh: nobody of the old list is
// taken out again, and a typed /names is the only NAMES the client sends.
TEST(ChannelMembers, ANewReplyReplacesTheMembers) {
  Channel channel({"", "@op ann me", {}, {}});
  RecordingCore& client = channel.client;
  client.Receive(":irc.test 353 me = #c :bob me");
  client.Receive(":irc.test 366 me #c :End of /NAMES list.");
  client.Receive(":ann!a@h QUIT :gone");  // no longer listed: the server window shows it
  client.Receive(":op!o@h MODE #c +o bob");
  EXPECT_EQ(client.desktop.Window("#c")->Names(), (Names{"@bob ", "me"}));
  EXPECT_EQ(client.desktop.ServerWindow()->Lines().back(), "Signoff by ann (gone)");
  EXPECT_TRUE(client.sent.empty());
}

// The table itself, filled as a large reply fills it and then thinned out
// in an order unlike the adding: every nick still held is found (in any
// case), every nick taken out is not, and taking one out leaves the others'
// entries as they were.
TEST(ChannelMembers, TheTableFindsEveryMemberLeftAfterManyAreTakenOut) {
  constexpr int kMembers = 5000;
  const auto nick = [](int k) { return "Member" + std::to_string(k); };
  ChannelMembers members;
  for (int k = 0; k < kMembers; ++k) {
    ASSERT_TRUE(members.AddNew(nick(k), nick(k) + " ", k % 2 ? "@" : ""));
  }
  EXPECT_FALSE(members.AddNew("MEMBER17", "again", ""));
  std::vector<bool> held(kMembers, true);
  for (int step = 0; step < kMembers * 2 / 3; ++step) {
    const int k = static_cast<int>((static_cast<long long>(step) * 7919) % kMembers);
    members.Remove(step % 2 ? UpperCase(nick(k)) : nick(k));
    held[static_cast<std::size_t>(k)] = false;
  }
  members.Remove("nobody");
  for (int k = 0; k < kMembers; ++k) {
    const ChannelMember* found = members.Find(k % 3 ? nick(k) : "mEmBeR" + std::to_string(k));
    if (!held[static_cast<std::size_t>(k)]) {
      EXPECT_EQ(found, nullptr) << nick(k);
      continue;
    }
    ASSERT_NE(found, nullptr) << nick(k);
    EXPECT_EQ(found->shown, nick(k) + " ");
    EXPECT_EQ(found->marks, k % 2 ? "@" : "");
  }
  // Taken out and added again, a nick is new once more.
  const int gone = 7919 % kMembers;
  EXPECT_TRUE(members.AddNew(nick(gone), "back", ""));
  EXPECT_EQ(members.Find(nick(gone))->shown, "back");
  members.Clear();
  EXPECT_TRUE(members.Empty());
  EXPECT_EQ(members.Find(nick(1)), nullptr);
}

}  // namespace
}  // namespace zelko
