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
      {"join without channel", ":bob!b@h JOIN", "*** bob (b@h) joins Channel ",
       RouteConversation, ""},
      {"own join without channel", ":me!m@h JOIN", "*** me (m@h) joins Channel "},
      {"kick without victim", ":bob!b@h KICK #c", "*** bob (b@h) kicks  off channel #c ()",
       RouteConversation, "#c", {"NAMES #c"}},
      {"empty prefix", ": PRIVMSG me :hi", ": PRIVMSG me :hi"},
      {"bare ping", "PING", "", RouteServer, "", {"PONG"}},
      {"nul in text", ":bob!b@h PRIVMSG #c :a\0b"s, "<bob> a\0b"s, RouteConversation, "#c"},
      {"bytes above 127", ":b\xe9!x@h PRIVMSG #c\xff :caf\xe9", "<b\xe9> caf\xe9",
       RouteConversation, "#c\xff"},
      {"001 without target keeps the nickname", ":srv 001", "[SERVER]       ", RouteNickChange, "me"},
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
                 "*** bob (b@h) kicks  off channel #c ()", RouteConversation, "#c", {"NAMES #c"}});
}

// Only chunk 1 is read; a line longer than it keeps its continuation mark.
TEST(BadInput, LongLineIsReadFromChunkOne) {
  InterpreterHarness h;
  const std::string line = ":bob!b@h PRIVMSG #c :" + std::string(400, 'x');
  const ServerLineResult r = h.Run(line);
  EXPECT_EQ(r.Display(1), "<bob> " + std::string(254 - 21, 'x') + kContinuationMark);
  EXPECT_EQ(r.Display(1).back(), kContinuationMark);
  EXPECT_EQ(r.target, "#c");
  for (int k = 2; k <= 10; ++k) EXPECT_EQ(r.Display(k), "");

  // The PONG does not carry the mark.
  h.Run("PING :" + std::string(300, 't'));
  ASSERT_EQ(h.sender.sent.size(), 1u);
  EXPECT_EQ(h.sender.sent[0].text, "PONG :" + std::string(248, 't'));
}

TEST(BadInput, ResultTextsStayWithinTheirMaxima) {
  InterpreterHarness h;
  const std::string big(240, 'z');
  for (const std::string& line :
       {":" + big + "!u@h KICK #c v :r", ":a!" + big + " JOIN #c", ":srv 001 " + big + " :x",
        ":a!u@h KILL " + big, ":srv 352 me " + big + " :" + big, ":s NOTICE me :" + big}) {
    const ServerLineResult r = h.Run(line);
    for (const std::string& d : r.display) EXPECT_LE(d.size(), kMaxText);
    EXPECT_LE(r.target.size(), kMaxText);
    EXPECT_LE(h.ownNick.size(), kMaxSetting);
    EXPECT_LE(h.state.ServerName.size(), kMaxStateText);
  }
}

}  // namespace
}  // namespace zelko
