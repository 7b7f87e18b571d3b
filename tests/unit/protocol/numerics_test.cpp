// Numeric replies and the listing flags, with ownNick "me" and ServerName "srv".
#include <gtest/gtest.h>

#include "tests/unit/protocol/line_case.h"

namespace zelko {
namespace {

TEST(Numerics, DisplayAndRoute) {
  ExpectEach({
      {"221", ":srv 221 me +i", "[MODE] Your mode is +i"},
      {"301",
       ":srv 301 me ann :gone fishing",
       "ann is away: gone fishing",
       RoutePresence,
       "ann",
       {},
       "*** ann is away: gone fishing"},
      {"311", ":srv 311 me ann a h2 * :Ann A.", "[WHOIS] ann is a@h2 (Ann A.)"},
      {"314", ":srv 314 me ann a h2 * :Ann A.", "[WHOWAS] ann was a@h2 (Ann A.)"},
      {"312", ":srv 312 me ann srv2 :Server info", "[WHOIS] via srv2 (Server info)"},
      {"315 without 352", ":srv 315 me #chat :End of WHO list", "[WHO] No matches for /who"},
      {"319", ":srv 319 me ann :@#chat #b", "[WHOIS] On channels: @#chat #b"},
      {"317", ":srv 317 me ann 42 1700000000 :seconds idle",
       "[WHOIS] and has been idle for 42 seconds"},
      {"318", ":srv 318 me ann :End of WHOIS", ""},
      {"004", ":srv 004 me srv 2.11 aoOirw abeiIklmnoOpqrRstv", ""},
      {"321", ":srv 321 me Channel :Users Name", ""},
      {"365", ":srv 365 me * :End of LINKS", ""},
      {"366", ":srv 366 me #chat :End of NAMES list", ""},
      {"406", ":srv 406 me ann :There was no such nickname", ""},
      {"369", ":srv 369 me ann :End of WHOWAS", ""},
      {"323", ":srv 323 me :End of LIST", "", RouteListEnd, "me"},
      {"322",
       ":srv 322 me #chat 5 :the topic",
       "#chat 5",
       RouteListFirst,
       "#chat 5",
       {},
       "the topic"},
      {"324", ":srv 324 me #chat +tnl 10", "*** The mode on channel #chat is +tnl",
       RouteConversation, "#chat"},
      {"324 with trailing mode", ":srv 324 me #chat :+nt", "*** The mode on channel #chat is +nt",
       RouteConversation, "#chat"},
      {"332", ":srv 332 me #chat :new topic", "", RouteTopic, "#chat", {}, "new topic"},
      {"352", ":srv 352 me #chat user host srv2 ann H :0 Ann A.",
       "[WHO] H  \tann\t0 Ann A.\tuser@host", RoutePresence, "ann"},
      {"352 long flags", ":srv 352 me #c u h s ann H*@ :0 A", "[WHO] H*@\tann\t0 A\tu@h",
       RoutePresence, "ann"},
      {"353", ":srv 353 me = #chat :@op ann bob", "@op ann bob", RouteNames, "#chat"},
      {"353 without type mark", ":srv 353 me #chat :ann", "ann", RouteNames, "#chat"},
      {"364", ":srv 364 me srv2 srv :1 Second server", "srv2 srv 1 Second server"},
      {"005 keeps each token whole",
       ":srv 005 me CHANLIMIT=#&+:10 PREFIX=(ov)@+ :are supported by this server",
       "[SERVER] CHANLIMIT=#&+:10 PREFIX=(ov)@+ are supported by this server"},
      {"333", ":srv 333 me #chat bob!b@h 1700000000",
       "*** The topic of #chat was set by bob!b@h on 2023-11-14 22:13:20", RouteWindowIfOpen,
       "#chat"},
      {"333 with a time that is none", ":srv 333 me #chat bob soon",
       "*** The topic of #chat was set by bob on soon", RouteWindowIfOpen, "#chat"},
      {"329", ":srv 329 me #chat 86399", "*** Channel #chat was created on 1970-01-01 23:59:59",
       RouteWindowIfOpen, "#chat"},
      {"330", ":srv 330 me bob bobacct :is logged in as", "[WHOIS] bob is logged in as bobacct",
       RoutePresence, "bob"},
      {"the client's own WHOX reply is not shown",
       ":srv 354 me 616 #chat u h bob G@ bobacct :Bob B", "", RoutePresence, "bob"},
      {"a typed WHOX shows as the server default", ":srv 354 me 1 bob", "[SERVER]  1 bob "},
      {"313", ":srv 313 me ann :is an IRC operator", "[WHOIS] ann is an IRC operator"},
      {"433", ":srv 433 * bob :Nickname is already in use",
       "[SERVER] Nickname \"bob\" already in use"},
      {"402", ":srv 402 me srv9 :No such server", "[SERVER] No such server (srv9)"},
      {"403", ":srv 403 me #nope :No such channel", "[SERVER] Invalid channel (#nope)"},
      {"401", ":srv 401 me ann :No such nick", "[SERVER] No such nickname (ann)"},
      {"401 without parameters", ":srv 401", "[SERVER] No such nickname ()"},
      {"412", ":srv 412 me :No text to send", "[SERVER] No text to send"},
      {"numerics from elsewhere still dispatch", ":other 311 me ann a h2 * :A",
       "[WHOIS] ann is a@h2 (A)"},
      {"unlisted numeric from elsewhere", ":other 250 me :stats", ":other 250 me :stats"},
  });
}

// The facts the name lists learn from a line, field by field.
TEST(Numerics, FactsAboutPeople) {
  struct Case {
    std::string line;
    PersonFacts facts;
    bool toServer = false;
  };
  const std::vector<Case> cases = {
      {":srv 354 me 616 #c u h bob G@ bobacct :Bob B", {"u@h", "bobacct", "Bob B", true, {}}},
      {":srv 354 me 616 #c u h bob H 0 :Bob B", {"u@h", "", "Bob B", false, {}}},
      {":srv 352 me #c u h s bob G :3 Bob B", {"u@h", {}, "Bob B", true, {}}, true},
      {":srv 301 me bob :lunch", {{}, {}, {}, true, "lunch"}, true},
      {":srv 330 me bob acct :is logged in as", {{}, "acct", {}, {}, {}}, true},
      {":bob!b@h AWAY :lunch", {"b@h", {}, {}, true, "lunch"}},
      {":bob!b@h AWAY", {"b@h", {}, {}, false, ""}},
      {":bob!b@h ACCOUNT *", {"b@h", "", {}, {}, {}}},
      {":bob!b@h CHGHOST u2 h2", {"u2@h2", {}, {}, {}, {}}},
      {":bob!b@h SETNAME :B B", {"b@h", {}, "B B", {}, {}}},
      {":bob!b@h JOIN #c bobacct :Bob B", {"b@h", "bobacct", "Bob B", {}, {}}},
      {":bob!b@h JOIN #c", {"b@h", {}, {}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InterpreterHarness h;
    const ServerLineResult r = h.Run(c.line);
    const PersonFacts& f = r.member.KnownFacts();
    EXPECT_EQ(r.member.nick, "bob");
    EXPECT_EQ(f.userHost, c.facts.userHost);
    EXPECT_EQ(f.account, c.facts.account);
    EXPECT_EQ(f.realName, c.facts.realName);
    EXPECT_EQ(f.away, c.facts.away);
    EXPECT_EQ(f.awayReason, c.facts.awayReason);
    EXPECT_EQ(r.member.toServer, c.toServer);
  }
}

// The end of the client's own WHO is not shown; another's still is.
TEST(Numerics, EndOfTheClientsOwnWho) {
  InterpreterHarness h;
  h.state.AutoWho = "#a";
  ExpectLine(
      h, {"end of another WHO", ":srv 315 me #b :End of WHO list", "[WHO] No matches for /who"});
  ExpectLine(h, {"end of the own", ":srv 315 me #A :End of WHO list", ""});
  EXPECT_EQ(h.state.AutoWho, "");
}

TEST(Numerics, WelcomeTakesServerNameAndNickname) {
  InterpreterHarness h;
  h.state.ServerName = "127.0.0.1";
  ExpectLine(h, {"001", ":srv 001 bob :Welcome to the Internet Relay Network bob",
                 "[SERVER]  Welcome to the Internet Relay Network bob", RouteNickChange, "bob"});
  EXPECT_EQ(h.state.ServerName, "srv");
  EXPECT_EQ(h.ownNick, "bob");
  EXPECT_TRUE(h.state.Welcomed);
  // Now lines from srv take the server default.
  ExpectLine(h, {"after 001", ":srv 372 bob :- Be nice", "[SERVER]  - Be nice "});
}

// A listing flag changes the reading of later lines until its end reply.
TEST(Numerics, ListingFlags) {
  InterpreterHarness h;
  const std::vector<LineCase> sequence = {
      {"list 1", ":srv 322 me #a 1 :", "#a 1", RouteListFirst, "#a 1"},
      {"list 2", ":srv 322 me #b 2 :", "#b 2", RouteListMore, "#b 2"},
      {"list 3", ":srv 322 me #c 3 :", "#c 3", RouteListMore, "#c 3"},
      {"end of list", ":srv 323 me :End of LIST", "", RouteListEnd, "me"},
      {"new list", ":srv 322 me #d 4 :", "#d 4", RouteListFirst, "#d 4"},
      {"whowas", ":srv 314 me ann a h * :A", "[WHOWAS] ann was a@h (A)"},
      {"via in whowas", ":srv 312 me ann s2 :info", "[WHOWAS] via s2 (info)"},
      {"end of whowas", ":srv 369 me ann :End", ""},
      {"via in whois", ":srv 312 me ann s2 :info", "[WHOIS] via s2 (info)"},
      {"who line", ":srv 352 me #c u h s ann H :0 A", "[WHO] H  \tann\t0 A\tu@h", RoutePresence,
       "ann"},
      {"end of who swallowed", ":srv 315 me #c :End", ""},
      {"end of who alone", ":srv 315 me #c :End", "[WHO] No matches for /who"},
  };
  for (const LineCase& c : sequence) ExpectLine(h, c);
  EXPECT_FALSE(h.state.WhoPending);
  EXPECT_FALSE(h.state.WhowasPending);
  EXPECT_TRUE(h.state.ListStarted);
}

}  // namespace
}  // namespace zelko
