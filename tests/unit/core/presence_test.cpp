// What the name lists, the query windows and the server window make of the
// lines that tell of people: each script against the looks it leaves and
// the lines each window shows.
#include "core/presence.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/support/recording_core.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

// Welcomed with the capabilities asked, in #c with `names`, a query with bob open.
struct Session {
  explicit Session(const std::string& names, const std::string& caps = "", bool whox = false) {
    client.Start();
    if (!caps.empty()) {
      client.Receive(":irc.test CAP * LS :" + caps);
      client.Receive(":irc.test CAP me ACK :" + caps);
    }
    client.Receive(":irc.test 001 me :Welcome");
    if (whox) client.Receive(":irc.test 005 me WHOX :are supported");
    client.Receive(":me!me@h JOIN :#c");
    client.Receive(":irc.test 353 me = #c :" + names);
    client.Receive(":irc.test 366 me #c :End of /NAMES list.");
    client.Receive(":bob!b@h PRIVMSG me :hi");
    client.ClearSent();
  }
  const RecordingView& Window(std::string_view name) const {
    const RecordingView* view = name == "*" ? client.desktop.ServerWindow()
                                            : client.desktop.Window(name);
    EXPECT_NE(view, nullptr) << name;
    return *view;
  }
  // Lines a window showed after the set-up.
  Lines Shown(std::string_view name, std::size_t after) const {
    const Lines& all = Window(name).Lines();
    return Lines(all.begin() + static_cast<long>(std::min(after, all.size())), all.end());
  }
  RecordingCore client;
};

TEST(Presence, NameListsAndQueriesFollowWhatTheLinesTell) {
  struct Case {
    const char* what;
    Lines lines;
    std::map<std::string, std::string> looks;  // nick in #c: its look
    Lines query;                               // bob's query shows
    Lines server;                              // the server window shows
    Lines channel = {};                        // #c shows
  };
  const std::vector<Case> cases = {
      {"away and back",
       {":bob!b@h AWAY :gone to lunch"},
       {{"bob", "away bob (b@h)\nAway: gone to lunch"}},
       {"*** bob is away: gone to lunch"},
       {}},
      {"back clears the reason and the grey",
       {":bob!b@h AWAY :lunch", ":bob!b@h AWAY"},
       {{"bob", "bob (b@h)"}},
       {"*** bob is away: lunch", "*** bob is back"},
       {}},
      {"someone without a query is only greyed",
       {":ann!a@h AWAY :out"},
       {{"ann", "away ann (a@h)\nAway: out"}, {"bob", ""}},
       {},
       {}},
      {"account, host and real name",
       {":bob!b@h ACCOUNT bobacct", ":bob!b@h CHGHOST nb new.host",
        ":bob!nb@new.host SETNAME :Bob B"},
       {{"bob", "bob (nb@new.host)\nLogged in as bobacct\nReal name: Bob B"}},
       {"*** bob is logged in as bobacct", "*** bob (b@h) is now bob (nb@new.host)",
        "*** bob changed the real name to Bob B"},
       {}},
      {"an extended join",
       {":carol!c@h JOIN #c carolacct :Carol C"},
       {{"carol", "carol (c@h)\nLogged in as carolacct\nReal name: Carol C"}},
       {},
       {},
       {"*** carol (c@h) [carolacct] joins Channel #c"}},
      {"a renamed member keeps its look, the old nick none",
       {":bob!b@h AWAY :zzz", ":bob!b@h NICK :bobby"},
       {{"bob", ""}, {"bobby", "away bobby (b@h)\nAway: zzz"}},
       {"*** bob is away: zzz"},
       {},
       {"*** bob (b@h) is now known as bobby"}},
      {"one who leaves takes the look along",
       {":ann!a@h AWAY :x", ":ann!a@h PART #c"},
       {{"ann", ""}},
       {},
       {},
       {"*** ann (a@h) parts channel #c"}},
      {"WHO and RPL_AWAY tell in the server window",
       {":irc.test 352 me #c a h s ann G :0 Ann A", ":irc.test 301 me ann :brb"},
       {{"ann", "away ann (a@h)\nAway: brb\nReal name: Ann A"}},
       {},
       {"[WHO] G  \tann\t0 Ann A\ta@h", "ann is away: brb"}},
      {"a channel message's account tag",
       {"@account=bobacct :bob!b@h PRIVMSG #c :hi"},
       {{"bob", "bob\nLogged in as bobacct"}},
       {},
       {},
       {"<bob> hi"}},
      {"WHOIS names the account",
       {":irc.test 330 me bob bobacct :is logged in as"},
       {{"bob", "bob\nLogged in as bobacct"}},
       {},
       {"[WHOIS] bob is logged in as bobacct"}},
      {"an invitation of someone else shows in its channel",
       {":bob!b@h INVITE carol #c", ":bob!b@h INVITE carol #elsewhere"},
       {},
       {},
       {"*** bob (b@h) invites carol to channel #elsewhere"},
       {"*** bob (b@h) invites carol to channel #c"}},
      {"standard replies, topic setter and creation time",
       {"FAIL CHATHISTORY MESSAGE_ERROR #c :No history", ":irc.test NOTE * X :Hello",
        ":irc.test 333 me #c op 1700000000", ":irc.test 329 me #gone 0"},
       {},
       {},
       {"[SERVER] Note: Hello", "*** Channel #gone was created on " + LocalDateText(0)},
       {"[SERVER] Failed (CHATHISTORY): No history",
        "*** The topic of #c was set by op on " + LocalDateText(1700000000)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s("@op ann bob me");
    const std::size_t server = s.Window("*").Lines().size();
    const std::size_t query = s.Window("bob").Lines().size();
    const std::size_t channel = s.Window("#c").Lines().size();
    for (const std::string& line : c.lines) s.client.Receive(line);
    for (const auto& [nick, look] : c.looks) EXPECT_EQ(s.Window("#c").Look(nick), look) << nick;
    EXPECT_EQ(s.Shown("bob", query), c.query);
    EXPECT_EQ(s.Shown("*", server), c.server);
    EXPECT_EQ(s.Shown("#c", channel), c.channel);
  }
}

// A query's name list shows its partner as the channels do; RPL_AWAY (a
// WHOIS, or the answer to every message sent) tells the query only what it
// did not know.
TEST(Presence, AQueryShowsItsPartnerAway) {
  struct Case {
    const char* what;
    Lines lines;
    std::string look;  // bob's look in his query
    Lines query;
    Lines server;
  };
  const std::vector<Case> cases = {
      {"away and back",
       {":bob!b@h AWAY :lunch", ":bob!b@h AWAY"},
       "bob (b@h)",
       {"*** bob is away: lunch", "*** bob is back"},
       {}},
      {"still away",
       {":bob!b@h AWAY :lunch"},
       "away bob (b@h)\nAway: lunch",
       {"*** bob is away: lunch"},
       {}},
      {"RPL_AWAY in the query and the server window",
       {":irc.test 301 me bob :brb"},
       "away bob\nAway: brb",
       {"*** bob is away: brb"},
       {"bob is away: brb"}},
      {"RPL_AWAY again says nothing new to the query",
       {":irc.test 301 me bob :brb", ":irc.test 301 me bob :brb", ":bob!b@h AWAY :brb",
        ":irc.test 301 me bob :brb"},
       "away bob (b@h)\nAway: brb",
       {"*** bob is away: brb"},
       {"bob is away: brb", "bob is away: brb", "bob is away: brb"}},
      {"a new reason is told",
       {":bob!b@h AWAY :lunch", ":irc.test 301 me bob :meeting"},
       "away bob (b@h)\nAway: meeting",
       {"*** bob is away: lunch", "*** bob is away: meeting"},
       {"bob is away: meeting"}},
      {"a WHO reply greys the partner silently",
       {":irc.test 352 me * b h s bob G :0 Bob B"},
       "away bob (b@h)\nAway\nReal name: Bob B",
       {},
       {"[WHO] G  \tbob\t0 Bob B\tb@h"}},
      {"someone else's RPL_AWAY stays in the server window",
       {":irc.test 301 me ann :out"},
       "",
       {},
       {"ann is away: out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s("@op ann me");
    const std::size_t server = s.Window("*").Lines().size();
    const std::size_t query = s.Window("bob").Lines().size();
    for (const std::string& line : c.lines) s.client.Receive(line);
    EXPECT_EQ(s.Window("bob").Look("bob"), c.look);
    EXPECT_EQ(s.Shown("bob", query), c.query);
    EXPECT_EQ(s.Shown("*", server), c.server);
  }
}

// A query opened with someone a channel knows away starts greyed.
TEST(Presence, AQueryOpenedWithSomeoneAwayStartsGreyed) {
  Session s("@op ann me");
  s.client.Receive(":ann!a@h AWAY :out");
  s.client.Receive(":ann!a@h PRIVMSG me :hi");
  EXPECT_EQ(s.Window("ann").Look("ann"), "away ann (a@h)\nAway: out");
  EXPECT_EQ(s.Window("bob").Look("bob"), "");
}

// The list is told of a look only when it changes: a chatty member whose
// every message names the account costs the list nothing.
TEST(Presence, AFactToldAgainChangesNoLook) {
  Session s("@op ann bob me");
  s.client.Receive("@account=bobacct :bob!b@h PRIVMSG #c :one");
  const int looks = s.Window("#c").LooksSet();
  for (const char* line : {"@account=bobacct :bob!b@h PRIVMSG #c :two",
                           ":irc.test 330 me bob bobacct :is logged in as"}) {
    s.client.Receive(line);
  }
  EXPECT_EQ(s.Window("#c").LooksSet(), looks);
  s.client.Receive(":bob!b@h AWAY :out");
  EXPECT_EQ(s.Window("#c").LooksSet(), looks + 1);
}

// userhost-in-names: the list shows nicks as before and learns user and host.
TEST(Presence, NamesWithUserAndHost) {
  Session s("@op!o@h1 +ann!a@h2 bob!b@h3 me!me@h", "multi-prefix userhost-in-names");
  const RecordingView& channel = s.Window("#c");
  EXPECT_EQ(channel.Names(), (Lines{"@op ", "ann ", "bob ", "me"}));
  EXPECT_EQ(channel.Look("op"), "op (o@h1)");
  EXPECT_EQ(channel.Look("ann"), "ann (a@h2)");
  s.client.Receive(":op!o@h1 MODE #c -o op");
  EXPECT_EQ(channel.Look("op"), "op (o@h1)");
}

// After joining, one WHOX at a time, when the names are in; its replies and
// end are not shown, and fill the marks.
TEST(Presence, WhoxAfterJoiningFillsTheMarks) {
  Session s("@op ann me", "", true);
  EXPECT_EQ(s.client.sent, (Lines{}));  // sent during the set-up already
  RecordingCore& client = s.client;
  const std::size_t server = s.Window("*").Lines().size();
  client.Receive(":irc.test 354 me 616 #c a h2 ann G annacct :Ann A");
  client.Receive(":me!me@h JOIN :#d");
  client.Receive(":irc.test 353 me = #d :me zed");
  client.Receive(":irc.test 366 me #d :End of /NAMES list.");
  EXPECT_EQ(client.sent, (Lines{}));  // the WHO of #c is still outstanding
  client.Receive(":irc.test 315 me #c :End of WHO list");
  EXPECT_EQ(client.sent, (Lines{"WHO #d %tcuhnfar,616\r\n"}));
  EXPECT_EQ(s.Window("#c").Look("ann"),
            "away ann (a@h2)\nLogged in as annacct\nAway\nReal name: Ann A");
  EXPECT_EQ(s.Shown("*", server), (Lines{}));
}

// A WHO the server never ends holds the next back for a while, not for ever.
TEST(Presence, AWhoNeverEndedIsGivenUp) {
  Session s("@op ann me", "", true);
  RecordingCore& client = s.client;
  client.Receive(":me!me@h JOIN :#d");
  client.Receive(":irc.test 353 me = #d :me zed");
  client.Receive(":irc.test 366 me #d :End of /NAMES list.");
  EXPECT_EQ(client.sent, (Lines{}));
  client.clock.Advance(kWhoxPatience);
  client.Tick();
  EXPECT_EQ(client.sent, (Lines{"WHO #d %tcuhnfar,616\r\n"}));
}

TEST(Presence, WhoxIsAskedOnlyOfServersWithItAndOfChannelsNotTooLarge) {
  {
    RecordingCore client;
    client.Start();
    client.Receive(":irc.test 001 me :Welcome");
    client.Receive(":me!me@h JOIN :#c");
    client.Receive(":irc.test 353 me = #c :me");
    client.Receive(":irc.test 366 me #c :End");
    EXPECT_EQ(client.sent, (Lines{"CAP LS 302\r\n", "NICK me\r\n", "USER me . . :Me\r\n"}));
  }
  std::string many = "me";
  for (std::size_t i = 0; i < kWhoxMaxMembers; ++i) many += " u" + std::to_string(i);
  RecordingCore client;
  client.Start();
  client.Receive(":irc.test 001 me :Welcome");
  client.Receive(":irc.test 005 me WHOX :are supported");
  client.Receive(":me!me@h JOIN :#big");
  client.Receive(":irc.test 353 me = #big :" + many);
  client.Receive(":irc.test 366 me #big :End");
  client.Receive(":me!me@h JOIN :#small");
  client.Receive(":irc.test 353 me = #small :me");
  client.Receive(":irc.test 366 me #small :End");
  EXPECT_EQ(client.sent.back(), "WHO #small %tcuhnfar,616\r\n");
  for (const std::string& line : client.sent) EXPECT_FALSE(line.starts_with("WHO #big"));
}

}  // namespace
}  // namespace zelko
