// Lines no server should send: they get the usual reading and never crash.
#include <gtest/gtest.h>

#include "tests/unit/protocol/line_case.h"

namespace zelko {
namespace {

using namespace std::string_literals;

TEST(BadInput, OddLinesAreShownAsReceived) {
  ExpectEach({
      {"lone colon", ":", ":"},
      {"colons", ": : :", ": : :"},
      {"only spaces", "   ", "   "},
      {"command only", "PRIVMSG", "<> "},
      {"prefix only", ":bob!b@h", ":bob!b@h"},
      {"no addressee", ":bob!b@h PRIVMSG", "<bob> "},
      {"join without channel", ":bob!b@h JOIN", "*** bob (b@h) joins Channel ", RouteConversation,
       ""},
      {"own join without channel", ":me!m@h JOIN", "*** me (m@h) joins Channel "},
      {"kick without victim", ":bob!b@h KICK #c", "*** bob (b@h) kicks  off channel #c ()",
       RouteConversation, "#c"},
      {"empty prefix", ": PRIVMSG me :hi", ": PRIVMSG me :hi"},
      {"bare ping", "PING", "", RouteServer, "", {"PONG"}},
      {"nul in text", ":bob!b@h PRIVMSG #c :a\0b"s, "<bob> a\0b"s, RouteConversation, "#c"},
      {"bytes above 127", ":b\xe9!x@h PRIVMSG #c\xff :caf\xe9", "<b\xe9> caf\xe9",
       RouteConversation, "#c\xff"},
      {"001 without target keeps the nickname", ":srv 001", "[SERVER]       ", RouteNickChange,
       "me"},
      {"empty your-host", ":srv NOTICE me :*** Your host is", ""},
      {"lone delimiter", ":bob!b@h PRIVMSG me :\x01", "[bob-CTCP] "},
  });
}

TEST(BadInput, EmptyStateTexts) {
  InterpreterHarness h;
  h.ownNick.clear();
  h.state.ServerName.clear();
  ExpectLine(h, {"no nickname: nothing is the user's", ":bob!b@h PRIVMSG", "<bob> "});
  ExpectLine(h, {"nameless kick is not of the user", ":bob!b@h KICK #c",
                 "*** bob (b@h) kicks  off channel #c ()", RouteConversation, "#c"});
}

// A line longer than the receive buffer's first chunk is read whole: the
// texts people write (messages, notices, actions, topics, reasons) are shown
// to their end; other texts keep their fixed length.
TEST(BadInput, ALongLineIsReadWhole) {
  const std::string text = std::string(350, 'x') + " \xe6\x97\xa5\xe6\x9c\xac END";
  struct Case {
    std::string line;
    std::string display;
    std::string secondText = "";
  };
  const std::vector<Case> cases = {
      {":bob!b@h PRIVMSG #c :" + text, "<bob> " + text},
      {":bob!b@h PRIVMSG me :" + text, "*bob* " + text},
      {":bob!b@h PRIVMSG #c :\001ACTION " + text + "\x01", "* bob " + text},
      // The private form keeps its word fields: a space for each empty one.
      {":bob!b@h PRIVMSG me :\001ACTION " + text + "\x01", "* bob  " + text + "      "},
      {":bob!b@h NOTICE me :" + text, "-bob- " + text},
      {":bob!b@h NOTICE #c :" + text, "-bob:#c- " + text},
      {":srv NOTICE me :" + text, text},
      {":bob!b@h TOPIC #c :" + text, "bob sets the topic: " + text, text},
      {":bob!b@h QUIT :" + text, "Signoff by bob (" + text + ")"},
      {":bob!b@h KICK #c ann :" + text, "*** bob (b@h) kicks ann off channel #c (" + text + ")"},
      {":op!o@h WALLOPS :" + text, "WALLOPS from op: " + text},
      {":bob!b@h FOO :" + text, ":bob!b@h FOO :" + text},  // unknown: the line as received
  };
  for (const Case& c : cases) {
    InterpreterHarness h;
    const ServerLineResult r = h.Run(c.line);
    EXPECT_EQ(r.Display(1), c.display) << c.line.substr(0, 30);
    EXPECT_EQ(r.secondText, c.secondText) << c.line.substr(0, 30);
    for (int k = 2; k <= 10; ++k) EXPECT_EQ(r.Display(k), "");
  }
  InterpreterHarness h;
  EXPECT_EQ(h.Run(":srv 332 me #c :" + text).secondText, text);
  h.Run("PING :" + std::string(300, 't'));
  ASSERT_EQ(h.sender.sent.size(), 1u);
  EXPECT_EQ(h.sender.sent[0].text, "PONG :" + std::string(249, 't'));
}

TEST(BadInput, OtherTextsStayWithinTheirMaxima) {
  InterpreterHarness h;
  const std::string big(240, 'z');
  for (const std::string& line :
       {":a!" + big + " JOIN #c", ":srv 001 " + big + " :x", ":a!u@h KILL " + big,
        ":srv 352 me " + big + " :" + big, ":srv 311 me " + big + " u h * :" + big,
        ":a!u@h MODE #c +k " + big + big}) {
    const ServerLineResult r = h.Run(line);
    for (const std::string& d : r.display) EXPECT_LE(d.size(), kMaxText);
    EXPECT_LE(r.target.size(), kMaxText);
    EXPECT_LE(h.ownNick.size(), kMaxSetting);
    EXPECT_LE(h.state.ServerName.size(), kMaxStateText);
  }
}

}  // namespace
}  // namespace zelko
