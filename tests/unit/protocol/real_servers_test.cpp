// Behaviour that real servers showed to be needed. Each case here would come
// out differently with a plain first-n-characters own-line test, a fixed
// field split for routing targets, or a nickname read from the welcome text.
#include <gtest/gtest.h>

#include "protocol/ctcp.h"
#include "tests/unit/protocol/line_case.h"

namespace zelko {
namespace {

TEST(RealServers, PongEchoesThePingExactly) {
  ExpectEach({
      {"colon form", "PING :abc", "", RouteServer, "", {"PONG :abc"}},
      {"bare token", "PING abc", "", RouteServer, "", {"PONG abc"}},
      {"cookie before registration", "PING :0x1F2E3D4C", "", RouteServer, "", {"PONG :0x1F2E3D4C"}},
      {"with a prefix", ":srv PING :srv", "", RouteServer, "", {"PONG :srv"}},
      {"two parameters", "PING srv :other", "", RouteServer, "", {"PONG srv :other"}},
  });
  InterpreterHarness h;
  h.Run("PING :abc");
  EXPECT_EQ(h.sender.sent.at(0).kind, SendKind::Pong);
}

TEST(RealServers, WelcomeNicknameIsTheReplyTarget) {
  struct Case {
    std::string line;
    std::string nick;
  };
  const std::vector<Case> cases = {
      {":irc.local 001 bob :Welcome to the Internet Relay Network bob!~bob@localhost", "bob"},
      {":irc.local 001 Bob :Welcome to the ExampleNet IRC Network Bob!b@127.0.0.1", "Bob"},
      {":srv 001 bob :hello there", "bob"},  // no "Network" at all
      {":srv 001 bob hello", "bob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    InterpreterHarness h;
    const ServerLineResult r = h.Run(c.line);
    EXPECT_EQ(h.ownNick, c.nick);
    EXPECT_EQ(r.code, RouteNickChange);
    EXPECT_EQ(r.target, c.nick);
    EXPECT_TRUE(h.state.Welcomed);
  }
}

TEST(RealServers, OwnLineIsThePrefixNickname) {
  InterpreterHarness bob;
  bob.ownNick = "bob";
  ExpectLine(bob, {"bobby is not bob", ":bobby!b@h PRIVMSG bob :hello there", "*bobby* hello there",
                   RouteConversation, "bobby"});
  ExpectLine(bob, {"bobby's join is someone else's", ":bobby!b@h JOIN #chat",
                   "*** bobby (b@h) joins Channel #chat", RouteConversation, "#chat"});
  ExpectLine(bob, {"bobby's part", ":bobby!b@h PART #other", "*** bobby (b@h) parts channel #other",
                   RouteConversation, "#other"});
  ExpectLine(bob, {"own part in other letter case", ":BOB!b@h PART #chat",
                   "*** BOB (b@h) parts channel #chat", RouteOwnLeave, "#chat"});

  // A server whose name begins with the nickname.
  InterpreterHarness srv;
  srv.ownNick = "irc";
  srv.state.ServerName = "irc.example.net";
  ExpectLine(srv, {"server line", ":irc.example.net 311 irc ann a h2 * :Ann A.",
                   "[WHOIS] ann is a@h2 (Ann A.)"});
}

TEST(RealServers, RoutingTargetsComeFromTheStandardParse) {
  ExpectEach({
      {"own part, ngircd", ":me!m@h PART #chan :", "*** me (m@h) parts channel #chan",
       RouteOwnLeave, "#chan"},
      {"own part, InspIRCd", ":me!m@h PART :#chan", "*** me (m@h) parts channel #chan",
       RouteOwnLeave, "#chan"},
      {"own part, hybrid", ":me!m@h PART #chan", "*** me (m@h) parts channel #chan", RouteOwnLeave,
       "#chan"},
      {"own part with reason", ":me!m@h PART #chan :see you", "*** me (m@h) parts channel #chan",
       RouteOwnLeave, "#chan"},
      {"part of another with reason", ":bob!b@h PART #chan :see you",
       "*** bob (b@h) parts channel #chan", RouteConversation, "#chan"},
      {"own kick", ":me!m@h KICK #chan ann :reason",
       "*** me (m@h) kicks ann off channel #chan (reason)", RouteConversation, "#chan"},
      {"own kick of oneself", ":me!m@h KICK #chan me :oops",
       "*** me (m@h) kicks me off channel #chan (oops)", RouteOwnLeave, "#chan"},
      {"kick with a one-word reason", ":bob!b@h KICK #chan ann reason",
       "*** bob (b@h) kicks ann off channel #chan (reason)", RouteConversation, "#chan"},
      {"mode, InspIRCd", ":bob!b@h MODE #chan +o :alice", "Mode change: bob sets +o alice on #chan",
       RouteConversation, "#chan"},
      {"own mode", ":me!m@h MODE #chan +o ann", "Mode change: me sets +o ann on #chan",
       RouteConversation, "#chan"},
      {"mode from the server", ":srv MODE #chan +o ann", "Mode change: srv sets +o ann on #chan",
       RouteConversation, "#chan"},
      {"user mode stays in the server window", ":me MODE me :+i", "Mode change: me sets +i on me"},
      {"user mode from the server", ":srv MODE me :+iw", "Mode change: srv sets +iw on me"},
      {"own topic",
       ":me!m@h TOPIC #chan :hi all",
       "me sets the topic: hi all",
       RouteTopic,
       "#chan",
       {},
       "hi all"},
      {"own one-word topic",
       ":me!m@h TOPIC #chan word",
       "me sets the topic: word",
       RouteTopic,
       "#chan",
       {},
       "word"},
      {"invite without colon", ":bob!b@h INVITE me #chan",
       "*** bob (b@h) invites you to channel #chan"},
      {"own join with extended fields", ":me!m@h JOIN #chan acct :Real Name",
       "*** me (m@h) [acct] joins Channel #chan", RouteOwnJoin, "#chan"},
  });
}

TEST(RealServers, VersionIsTheFirstReply) {
  const std::string a(1, CtcpDelimiter);
  ExpectEach(
      {{"version",
        ":bob!b@h PRIVMSG me :" + a + "VERSION" + a,
        "[bob-CTCP] VERSION",
        RouteServer,
        "",
        {"NOTICE bob :" + a + "VERSION Zelko Client for Windows V1.0. Portable C++ edition" + a}}});
}

TEST(RealServers, WallopsShowTheWholeText) {
  ExpectEach({
      {"wallops", ":op!o@h WALLOPS :text of the message", "WALLOPS from op: text of the message"},
      {"wallops without colon", ":op!o@h WALLOPS word", "WALLOPS from op: word"},
      {"wall", ":op!o@h WALL :a b  c", "Broadcast from op: a b  c"},
      {"from the server", ":srv WALLOPS :restart soon", "WALLOPS from srv: restart soon"},
  });
}

}  // namespace
}  // namespace zelko
