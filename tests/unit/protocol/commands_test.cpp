// The named commands of received lines, with ownNick "me" and ServerName "srv".
#include <gtest/gtest.h>

#include "tests/unit/protocol/line_case.h"

namespace zelko {
namespace {

TEST(NamedCommands, DisplayRouteAndReplies) {
  ExpectEach({
      {"channel leave", ":bob!b@h CHANNEL 0", "*** bob leaves this channel"},
      {"channel join", ":bob!b@h CHANNEL #x", "*** bob joins this channel"},
      {"join of another", ":bob!b@h JOIN :#chat", "*** bob (b@h) joins Channel #chat",
       RouteConversation, "#chat"},
      {"join without colon", ":bob!b@h JOIN #chat", "*** bob (b@h) joins Channel #chat",
       RouteConversation, "#chat"},
      {"own join", ":me!m@h JOIN :#chat", "*** me (m@h) joins Channel #chat", RouteOwnJoin,
       "#chat"},
      {"own join, other case", ":ME!m@h JOIN #chat", "*** ME (m@h) joins Channel #chat",
       RouteOwnJoin, "#chat"},
      {"invite", ":bob!b@h INVITE me :#chat", "*** bob (b@h) invites you to channel #chat"},
      {"invite of someone else goes to the channel", ":bob!b@h INVITE carol #a",
       "*** bob (b@h) invites carol to channel #a", RouteWindowIfOpen, "#a"},
      {"extended join names the account", ":carol!c@h JOIN #a carolacct :Carol C",
       "*** carol (c@h) [carolacct] joins Channel #a", RouteConversation, "#a"},
      {"extended join without an account", ":carol!c@h JOIN #a * :Carol C",
       "*** carol (c@h) joins Channel #a", RouteConversation, "#a"},
      {"away", ":bob!b@h AWAY :gone to lunch", "*** bob is away: gone to lunch", RoutePresence,
       "bob"},
      {"back", ":bob!b@h AWAY", "*** bob is back", RoutePresence, "bob"},
      {"back with an empty reason", ":bob!b@h AWAY :", "*** bob is back", RoutePresence, "bob"},
      {"account", ":bob!b@h ACCOUNT bobacct", "*** bob is logged in as bobacct", RoutePresence,
       "bob"},
      {"logged out", ":bob!b@h ACCOUNT *", "*** bob logged out of the account", RoutePresence,
       "bob"},
      {"new user and host", ":bob!b@h CHGHOST newuser new.host",
       "*** bob (b@h) is now bob (newuser@new.host)", RoutePresence, "bob"},
      {"new real name", ":bob!b@h SETNAME :Bob Smith", "*** bob changed the real name to Bob Smith",
       RoutePresence, "bob"},
      {"failure of a command about a channel",
       "FAIL CHATHISTORY MESSAGE_ERROR #a :Messages could not be retrieved",
       "[SERVER] Failed (CHATHISTORY): Messages could not be retrieved", RouteWindowIfOpen, "#a"},
      {"warning without context", ":srv WARN REHASH CERTS_EXPIRED :Certificate has expired",
       "[SERVER] Warning (REHASH): Certificate has expired"},
      {"note about no command", ":srv NOTE * OPER_MESSAGE :The message",
       "[SERVER] Note: The message"},
      {"kick of another", ":bob!b@h KICK #chat ann :flooding",
       "*** bob (b@h) kicks ann off channel #chat (flooding)", RouteConversation, "#chat"},
      {"kick of the user", ":bob!b@h KICK #chat ME :bye",
       "*** bob (b@h) kicks ME off channel #chat (bye)", RouteOwnLeave, "#chat"},
      {"kill", ":oper!o@h KILL me :go", "You were killed by oper (me)", RouteKilled,
       "You were killed by oper (me)"},
      {"kill, other case", ":oper!o@h KILL ME :go", "You were killed by oper (ME)", RouteKilled,
       "You were killed by oper (ME)"},
      {"kill of someone else", ":op!o@h KILL someoneelse :r", ":op!o@h KILL someoneelse :r"},
      {"kill of nobody", ":op!o@h KILL", ":op!o@h KILL"},
      {"mode", ":bob!b@h MODE #chat +o ann", "Mode change: bob sets +o ann on #chat",
       RouteConversation, "#chat"},
      {"msg", ":bob!b@h MSG me :hi there", "<bob> hi there"},
      {"nick", ":bob!b@h NICK :robert", "*** bob (b@h) is now known as robert", RouteNickChange,
       "bob"},
      {"notice during registration", "NOTICE AUTH :*** Looking up your hostname",
       "Looking up your hostname"},
      {"server notice", ":srv NOTICE me :*** a b c d e f g h i j k", "a b c d e f g h i j k"},
      {"server notice, no stars", ":SRV NOTICE me :plain text", "plain text"},
      {"notice to the user", ":bob!b@h NOTICE me :hello", "-bob- hello"},
      {"notice to the user, other case", ":bob!b@h NOTICE ME :hello", "-bob- hello"},
      {"help service", ":ZiraZerav!z@h NOTICE me :use /join", "[HELP] use /join"},
      {"notice to a channel", ":bob!b@h NOTICE #chat :hello", "-bob:#chat- hello",
       RouteChannelNotice, "#chat"},
      {"notice to another addressee", ":bob!b@h NOTICE $*.net :hello", "-bob:$*.net- hello"},
      {"part of another", ":bob!b@h PART #chat :bye", "*** bob (b@h) parts channel #chat",
       RouteConversation, "#chat"},
      {"own part", ":me!m@h PART #chat", "*** me (m@h) parts channel #chat", RouteOwnLeave,
       "#chat"},
      {"ping", "PING :abc", "", RouteServer, "", {"PONG :abc"}},
      {"channel message", ":bob!b@h PRIVMSG #chat :hello all", "<bob> hello all", RouteConversation,
       "#chat"},
      {"private message", ":bob!b@h PRIVMSG me :hi", "*bob* hi", RouteConversation, "bob"},
      {"private message, other case", ":bob!b@h PRIVMSG ME :hi", "*bob* hi", RouteConversation,
       "bob"},
      {"message to an & channel", ":bob!b@h PRIVMSG &local :hi", "<bob> hi"},
      {"quit", ":bob!b@h QUIT :Quit: leaving", "Signoff by bob (Quit: leaving)", RouteQuit, "bob"},
      {"topic",
       ":bob!b@h TOPIC #chat :new topic",
       "bob sets the topic: new topic",
       RouteTopic,
       "#chat",
       {},
       "new topic"},
      {"topic trimmed of spaces",
       ":bob!b@h TOPIC #chat :  new topic  ",
       "bob sets the topic: new topic",
       RouteTopic,
       "#chat",
       {},
       "new topic"},
      {"topic cleared", ":bob!b@h TOPIC #chat :", "bob sets the topic: ", RouteTopic, "#chat"},
      {"wall", ":op!o@h WALL :the server restarts", "Broadcast from op: the server restarts"},
      {"unknown command", ":bob!b@h FOO bar :baz", ":bob!b@h FOO bar :baz"},
      {"the server's error in words", "ERROR :Closing Link: me (Ping timeout)",
       "The server closed the connection: Closing Link: me (Ping timeout)"},
      {"unknown, no prefix", "BLAH :something", "BLAH :something"},
      {"unknown from the server", ":srv 999 me a :b c", "[SERVER]  a b c"},
      {"message of the day", ":srv 372 me :- Be nice", "[SERVER]  - Be nice "},
      {"command case matters", ":bob!b@h privmsg #chat :hi", ":bob!b@h privmsg #chat :hi"},
  });
}

TEST(NamedCommands, StateTheyKeep) {
  InterpreterHarness h;
  h.Run(":bob!b@h INVITE me #later");
  EXPECT_EQ(h.state.LastInviteChannel, "#later");
  EXPECT_FALSE(h.Run(":bob!b@h NICK :robert").aboutUser);
  EXPECT_EQ(h.ownNick, "me");
  EXPECT_TRUE(h.Run(":me!m@h NICK :Newme").aboutUser);
  EXPECT_EQ(h.ownNick, "Newme");
  h.Run(":srv NOTICE me :*** Your host is irc1, running version 2.8");
  EXPECT_EQ(h.state.ServerName, "irc1");
  h.Run(":bob!b@h INVITE Newme :#" + std::string(150, 'c'));
  EXPECT_EQ(h.state.LastInviteChannel.size(), kMaxStateText);
  h.Run(":Newme!m@h NICK :" + std::string(80, 'n'));
  EXPECT_EQ(h.ownNick, std::string(kMaxSetting, 'n'));
}

TEST(NamedCommands, YourHostNoticeIsNotShown) {
  InterpreterHarness h;
  const ServerLineResult r = h.Run(":SRV NOTICE me :*** Your host is irc1, running version 2.8");
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(r.Display(k), "") << k;
  EXPECT_EQ(h.state.ServerName, "irc1");
}

TEST(IgnoreRule, PrivateTextFromIgnoredSendersOnly) {
  struct Case {
    std::string ignore;
    LineCase line;
  };
  const std::vector<Case> cases = {
      {"bo",
       {"nick contains it",
        ":bob!b@h PRIVMSG me :hi",
        "",
        RouteServer,
        "",
        {"NOTICE bob :me ignores you!"}}},
      {"bo",
       {"robot too",
        ":robot!r@h PRIVMSG me :hi",
        "",
        RouteServer,
        "",
        {"NOTICE robot :me ignores you!"}}},
      {"evil.example",
       {"user@host contains it",
        ":x!y@evil.example PRIVMSG me :hi",
        "",
        RouteServer,
        "",
        {"NOTICE x :me ignores you!"}}},
      {"bo",
       {"channel text is never suppressed", ":bob!b@h PRIVMSG #chat :hi", "<bob> hi",
        RouteConversation, "#chat"}},
      {"bo", {"notice is dropped without a reply", ":bob!b@h NOTICE me :hi", ""}},
      {"bo",
       {"CTCP from an ignored sender is not answered",
        ":bob!b@h PRIVMSG me :\x01VERSION\x01",
        "",
        RouteServer,
        "",
        {"NOTICE bob :me ignores you!"}}},
      {"BO", {"case matters", ":bob!b@h PRIVMSG me :hi", "*bob* hi", RouteConversation, "bob"}},
      {"ann bob",
       {"every name of the list",
        ":bob!b@h PRIVMSG me :hi",
        "",
        RouteServer,
        "",
        {"NOTICE bob :me ignores you!"}}},
      {"ann bob",
       {"the first name too",
        ":ann!a@h PRIVMSG me :hi",
        "",
        RouteServer,
        "",
        {"NOTICE ann :me ignores you!"}}},
      {"ann bob",
       {"others are heard", ":joe!j@h PRIVMSG me :hi", "*joe* hi", RouteConversation, "joe"}},
      {"",
       {"empty ignores nobody", ":bob!b@h PRIVMSG me :hi", "*bob* hi", RouteConversation, "bob"}},
  };
  for (const Case& c : cases) {
    InterpreterHarness h;
    h.state.IgnoreText = c.ignore;
    ExpectLine(h, c.line);
  }
}

// The two ignore keys: hiding an ignored person's channel lines, and the
// notice that tells them.
TEST(IgnoreRule, KeysForChannelsAndTheNotice) {
  struct Case {
    bool inChannels;
    bool notice;
    LineCase line;
  };
  const std::vector<Case> cases = {
      {true, true, {"channel message hidden", ":bob!b@h PRIVMSG #chat :hi", ""}},
      {true,
       true,
       {"channel action hidden",
        ":bob!b@h PRIVMSG #chat :\x01"
        "ACTION waves\x01",
        ""}},
      {true, true, {"channel notice hidden", ":bob!b@h NOTICE #chat :hi", ""}},
      {true,
       true,
       {"others in the channel heard", ":ann!a@h PRIVMSG #chat :hi", "<ann> hi", RouteConversation,
        "#chat"}},
      {true,
       true,
       {"joins still shown", ":bob!b@h JOIN :#chat", "*** bob (b@h) joins Channel #chat",
        RouteConversation, "#chat"}},
      {true,
       true,
       {"nick changes still shown", ":bob!b@h NICK :robert", "*** bob (b@h) is now known as robert",
        RouteNickChange, "bob"}},
      {false,
       true,
       {"channel notice shown by default", ":bob!b@h NOTICE #chat :hi", "-bob:#chat- hi",
        RouteChannelNotice, "#chat"}},
      {false, false, {"no notice to the ignored", ":bob!b@h PRIVMSG me :hi", ""}},
      {true,
       false,
       {"private CTCP still not answered", ":bob!b@h PRIVMSG me :\x01VERSION\x01", ""}},
  };
  for (const Case& c : cases) {
    InterpreterHarness h;
    h.state.IgnoreText = "bo";
    h.env.ignoreInChannels = c.inChannels;
    h.env.ignoreNotice = c.notice;
    ExpectLine(h, c.line);
  }
}

}  // namespace
}  // namespace zelko
