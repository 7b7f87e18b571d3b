// CTCP requests and replies inside PRIVMSG and NOTICE (^A is byte 1).
#include <gtest/gtest.h>

#include "protocol/ctcp.h"
#include "tests/unit/protocol/line_case.h"

namespace zelko {
namespace {

const std::string A(1, CtcpDelimiter);
const std::string kVersion = "VERSION Zelko Client for Windows V1.0. Portable C++ edition";

TEST(Ctcp, RequestsAndReplies) {
  ExpectEach({
      {"version",
       ":bob!b@h PRIVMSG me :" + A + "VERSION" + A,
       "[bob-CTCP] VERSION",
       RouteServer,
       "",
       {"NOTICE bob :" + A + kVersion + A}},
      {"keyword in any case",
       ":bob!b@h PRIVMSG me :" + A + "version" + A,
       "[bob-CTCP] version",
       RouteServer,
       "",
       {"NOTICE bob :" + A + kVersion + A}},
      {"userinfo",
       ":bob!b@h PRIVMSG me :" + A + "USERINFO" + A,
       "[bob-CTCP] USERINFO",
       RouteServer,
       "",
       {"NOTICE bob :" + A + "USERINFO me is Real Me" + A}},
      {"time",
       ":bob!b@h PRIVMSG me :" + A + "TIME" + A,
       "[bob-CTCP] TIME",
       RouteServer,
       "",
       {"NOTICE bob :" + A + "TIME The time here is 9:05" + A}},
      {"ping",
       ":bob!b@h PRIVMSG me :" + A + "PING 123" + A,
       "[bob-CTCP] PING 123",
       RouteServer,
       "",
       {"NOTICE bob :" + A + "PING PONG!!!!!!!" + A}},
      {"echo",
       ":bob!b@h PRIVMSG me :" + A + "ECHO hello world" + A,
       "[bob-CTCP] ECHO hello world",
       RouteServer,
       "",
       {"NOTICE bob :" + A + "ECHO hello" + A}},
      {"clientinfo",
       ":bob!b@h PRIVMSG me :" + A + "CLIENTINFO" + A,
       "[bob-CTCP] CLIENTINFO",
       RouteServer,
       "",
       {"NOTICE bob :" + A + "CLIENTINFO VERSION PING ECHO TIME CLIENTINFO USERINFO" + A}},
      {"unknown keyword", ":bob!b@h PRIVMSG me :" + A + "FOO" + A, "[bob-CTCP] FOO"},
      {"private dcc goes to the dcc layer, unshown",
       ":bob!b@h PRIVMSG me :" + A + "DCC SEND f 1 2 3" + A,
       "",
       RouteDccRequest,
       "bob",
       {},
       "DCC SEND f 1 2 3"},
      {"channel dcc is only shown", ":bob!b@h PRIVMSG #chat :" + A + "DCC SEND f 1 2 3" + A,
       "[bob-CTCP] DCC SEND f 1 2 3", RouteConversation, "#chat"},
      {"private action", ":bob!b@h PRIVMSG me :" + A + "ACTION waves" + A,
       "* bob  waves" + std::string(8, ' '), RouteConversation, "bob"},
      {"unclosed is plain text", ":bob!b@h PRIVMSG me :" + A + "VERSION", "*bob* " + A + "VERSION",
       RouteConversation, "bob"},
      {"channel action", ":bob!b@h PRIVMSG #chat :" + A + "ACTION waves at all" + A,
       "* bob waves at all", RouteConversation, "#chat"},
      {"channel request",
       ":bob!b@h PRIVMSG #chat :" + A + "VERSION" + A,
       "[bob-CTCP] VERSION",
       RouteConversation,
       "#chat",
       {"NOTICE bob :" + A + kVersion + A}},
      {"channel request, last byte dropped",
       ":bob!b@h PRIVMSG #chat :" + A + "PING 12",
       "[bob-CTCP] PING 1",
       RouteConversation,
       "#chat",
       {"NOTICE bob :" + A + "PING PONG!!!!!!!" + A}},
      {"ping reply", ":bob!b@h NOTICE me :" + A + "PING 123" + A,
       "[CTCP-NOTICE] bob replies PING request"},
      {"other reply", ":bob!b@h NOTICE me :" + A + "VERSION xyz 1.0" + A,
       "[CTCP-bob] VERSION xyz 1.0"},
      {"server notice", ":srv NOTICE me :" + A + "VERSION x" + A, "[NOTICE-CTCP] VERSION x" + A},
      {"no reply to a non-nickname", ":#chan!x@y PRIVMSG me :" + A + "VERSION" + A,
       "[#chan-CTCP] VERSION"},
      {"no reply to a list", ":a,b!x@y PRIVMSG me :" + A + "VERSION" + A, "[a,b-CTCP] VERSION"},
  });
}

TEST(Ctcp, TimeUsesTheLocalClock) {
  InterpreterHarness h;
  h.time = {14, 30};
  h.Run(":bob!b@h PRIVMSG me :" + A + "TIME" + A);
  EXPECT_EQ(h.sender.Texts(),
            std::vector<std::string>{"NOTICE bob :" + A + "TIME The time here is 14:30" + A});
}

// A reply cut for length keeps its closing delimiter and fits the line.
TEST(Ctcp, LongReplyStaysFramed) {
  InterpreterHarness h;
  const std::string nick(200, 'n');
  h.Run(":" + nick + "!u@h PRIVMSG me :" + A + "VERSION" + A);
  ASSERT_EQ(h.sender.sent.size(), 1u);
  const std::string& text = h.sender.sent[0].text;
  EXPECT_LE(text.size() + kLineTerminator.size(), kMaxText);
  EXPECT_EQ(text.back(), CtcpDelimiter);
  EXPECT_EQ(h.sender.sent[0].kind, SendKind::Automatic);
}

}  // namespace
}  // namespace zelko
