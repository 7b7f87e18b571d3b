#include "core/session.h"

#include <gtest/gtest.h>

#include "tests/unit/core/session_stubs.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

TEST(ParsePortTest, ReadsAWholeSignedNumber) {
  const struct {
    const char* text;
    std::uint16_t port;
  } cases[] = {
      {"6667", 6667},  {" 6667", 6667}, {"6667 ", 0},    {"$1A0B", 6667}, {"$1a0b", 6667},
      {"", 0},         {"   ", 0},      {"+6667", 6667}, {"-1", 65535},   {"65536", 0},
      {"72203", 6667}, {"abc", 0},      {"66a7", 0},     {"$", 0},        {"-", 0},
      {"$G", 0},       {"- 1", 0},      {"0x1A0B", 0},   {"-$1", 65535},  {"99999999999", 0},
      {"\t6667", 0},   {"6667\r", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePort(c.text), c.port) << '"' << c.text << '"';
}

TEST(IsDottedAddressTest, DigitsAndDotsOnly) {
  EXPECT_TRUE(IsDottedAddress("10.1.2.3"));
  EXPECT_TRUE(IsDottedAddress(""));
  EXPECT_TRUE(IsDottedAddress("1.2.3"));      // a short form: 1.2.0.3
  EXPECT_TRUE(IsDottedAddress("1.2.3.4.5"));  // malformed: the connect fails on it
  EXPECT_FALSE(IsDottedAddress("irc.example.net"));
  EXPECT_FALSE(IsDottedAddress("10.1.2.3a"));
  EXPECT_FALSE(IsDottedAddress("::1"));
}

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    context.settings = {"10.1.2.3", "6667", "bob", "bob", "Bob B"};
    rig.serverWindow.output = "old text\r\n";
  }

  SessionRig rig;
  CoreContext& context = rig.context;
};

TEST_F(SessionTest, ConnectRegistersAndTitlesTheServerWindow) {
  ConnectWithSettings(context);
  EXPECT_TRUE(context.session.connected);
  ASSERT_EQ(rig.connector.attempts.size(), 1u);
  EXPECT_EQ(rig.connector.attempts[0],
            std::make_pair(std::string("10.1.2.3"), std::uint16_t{6667}));
  EXPECT_EQ(rig.connector.Last()->written, "CAP LS 302\r\nNICK bob\r\nUSER bob . . :Bob B\r\n");
  EXPECT_FALSE(rig.connector.requests[0].tls);
  EXPECT_EQ(rig.serverWindow.title, "Server window (10.1.2.3)");
  EXPECT_EQ(rig.serverWindow.output, "");
  EXPECT_EQ(context.interpreter.ServerName, "10.1.2.3");
  EXPECT_TRUE(rig.desktop.boxes.empty());
}

TEST_F(SessionTest, FailedAttemptsSayHostPortAndReason) {
  const struct {
    ConnectFailure failure;
    const char* box;
    const char* line;  // in the server window
    bool ends;
  } cases[] = {
      {{ConnectError::HostNotFound, "name not found"},
       "Fatal error: Cannot connect to 10.1.2.3 port 6667: name not found",
       "[CLIENT] Cannot connect to 10.1.2.3 port 6667: name not found\r\n",
       false},
      {{ConnectError::CannotConnect, "connection refused"},
       "Fatal error: Cannot connect to 10.1.2.3 port 6667: connection refused",
       "[CLIENT] Cannot connect to 10.1.2.3 port 6667: connection refused\r\n",
       false},
      {{ConnectError::CannotConnect, "timed out"},
       "Fatal error: Cannot connect to 10.1.2.3 port 6667: timed out",
       "[CLIENT] Cannot connect to 10.1.2.3 port 6667: timed out\r\n",
       false},
      {{ConnectError::TlsFailed, "TLS handshake failed: wrong version number"},
       "Fatal error: Cannot connect to 10.1.2.3 port 6667: TLS handshake failed: wrong version "
       "number",
       "[CLIENT] Cannot connect to 10.1.2.3 port 6667: TLS handshake failed: wrong version "
       "number\r\n",
       false},
      {{ConnectError::CannotConnect},
       "Fatal error: Cannot connect to 10.1.2.3 port 6667: cannot connect",
       "[CLIENT] Cannot connect to 10.1.2.3 port 6667: cannot connect\r\n",
       false},
      {{ConnectError::CannotSetOptions, "x"},
       "Fatal error: Cannot set socket options",
       "[CLIENT] Cannot connect to 10.1.2.3 port 6667: x\r\n",
       false},
      {{ConnectError::CannotCreateSocket, "y"},
       "Fatal error: Cannot create socket",
       "[CLIENT] Cannot connect to 10.1.2.3 port 6667: y\r\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    SessionRig fresh;
    fresh.context.settings = context.settings;
    fresh.serverWindow.output = "old";
    fresh.connector.failures.push_back(c.failure);
    ConnectWithSettings(fresh.context);
    EXPECT_FALSE(fresh.context.session.connected);
    EXPECT_EQ(fresh.desktop.boxes, Lines{c.box});
    EXPECT_EQ(fresh.desktop.exitCode.has_value(), c.ends);
    if (c.ends) {
      EXPECT_EQ(*fresh.desktop.exitCode, 0);
    }
    // Even a failed attempt names the server and empties the server window,
    // which then tells of the failure.
    EXPECT_EQ(fresh.context.interpreter.ServerName, "10.1.2.3");
    EXPECT_EQ(fresh.serverWindow.output, c.line);
    EXPECT_EQ(fresh.serverWindow.title, "Server window");
    EXPECT_EQ(fresh.context.lastFailure.error, c.failure.error);
  }
}

TEST_F(SessionTest, BadPortTextIsTriedAsPortZero) {
  context.settings.portText = "abc";
  rig.connector.failures.push_back({ConnectError::CannotConnect, "connection refused"});
  ConnectWithSettings(context);
  EXPECT_EQ(rig.connector.attempts[0].second, 0);
  EXPECT_EQ(rig.desktop.boxes,
            Lines{"Fatal error: Cannot connect to 10.1.2.3 port 0: connection refused"});
}

// The old connection and what it queued stay behind; per-connection state starts afresh.
TEST_F(SessionTest, NewConnectionStartsClean) {
  ConnectWithSettings(context);
  const auto first = rig.connector.Last();
  first->room = 0;
  context.SendLine("PRIVMSG #a :queued on the old one");
  context.interpreter.Welcomed = true;
  context.interpreter.ListStarted = true;
  context.session.connected = false;  // as after a disconnect
  ConnectCommand(context);
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(rig.connector.Last()->written, "CAP LS 302\r\nNICK bob\r\nUSER bob . . :Bob B\r\n");
  EXPECT_FALSE(context.interpreter.Welcomed);
  EXPECT_FALSE(context.interpreter.ListStarted);
}

TEST_F(SessionTest, ConnectWhileConnectedIsRefused) {
  ConnectWithSettings(context);
  ConnectCommand(context);
  EXPECT_EQ(rig.desktop.boxes, Lines{"Error: Already connected"});
  EXPECT_EQ(rig.connector.attempts.size(), 1u);
  EXPECT_EQ(rig.connector.Last()->Lines().size(), 3u);
}

TEST_F(SessionTest, FirstStartChecksInOrder) {
  const struct {
    std::string SessionSettings::*field;  // nullptr: RequestedNick
    const char* problem;
  } cases[] = {
      {&SessionSettings::serverHost, "Cannot proceed without Server name"},
      {&SessionSettings::portText, "Cannot proceed without Port number"},
      {nullptr, "Cannot proceed without Nickname"},
      {&SessionSettings::loginName, "Cannot proceed without Login name"},
      {&SessionSettings::realName, "Cannot proceed without your real name"},
  };
  for (const auto& c : cases) {
    SessionRig fresh;
    fresh.context.settings = {"host", "abc", "", "login", "Real"};
    fresh.context.RequestedNick = "bob";
    if (c.field) {
      fresh.context.settings.*c.field = "";
    } else {
      fresh.context.RequestedNick = "";
    }
    EXPECT_EQ(FirstStartProblem(fresh.context), std::optional<std::string>(c.problem));
    EXPECT_EQ(fresh.context.settings.ownNick, "");
  }
  SessionRig empty;
  EXPECT_EQ(FirstStartProblem(empty.context),
            std::optional<std::string>("Cannot proceed without Server name"));
}

TEST_F(SessionTest, FirstStartAcceptsAnyPortTextAndTakesTheNick) {
  context.settings = {"host", "abc", "", "login", "Real"};
  context.RequestedNick = "bob";
  EXPECT_EQ(FirstStartProblem(context), std::nullopt);
  EXPECT_EQ(context.settings.ownNick, "bob");
}

TEST_F(SessionTest, ServerDialogStoresCutValuesOnly) {
  ConnectWithSettings(context);
  AcceptServerDialog(context, std::string(120, 'h'), " 7000");
  EXPECT_EQ(context.settings.serverHost, std::string(50, 'h'));
  EXPECT_EQ(context.settings.portText, " 7000");
  EXPECT_TRUE(context.session.connected);
  EXPECT_EQ(rig.connector.attempts.size(), 1u);
}

TEST_F(SessionTest, PersonalDialogRequestsTheNickOnly) {
  ConnectWithSettings(context);
  AcceptPersonalDialog(context, "newnick", std::string(99, 'r'), "newlogin");
  EXPECT_EQ(rig.connector.Last()->Lines().back(), "NICK newnick\r\n");
  EXPECT_EQ(context.RequestedNick, "newnick");
  EXPECT_EQ(context.settings.ownNick, "bob");
  EXPECT_EQ(context.settings.realName, std::string(50, 'r'));
  EXPECT_EQ(context.settings.loginName, "newlogin");
}

TEST_F(SessionTest, PersonalDialogWithoutConnectionSendsNothing) {
  AcceptPersonalDialog(context, "newnick", "Real", "login");
  EXPECT_EQ(context.RequestedNick, "newnick");
  EXPECT_TRUE(rig.desktop.boxes.empty());
}

TEST_F(SessionTest, FarewellFlushesTheQueueThenQuitsAndCloses) {
  ConnectWithSettings(context);
  const auto peer = rig.connector.Last();
  for (int i = 0; i < 8; ++i) context.SendLine("PRIVMSG #a :" + std::to_string(i));
  ASSERT_GT(context.connection.QueuedLines(), 0u);  // held back by the pacing
  SayFarewell(context);
  const Lines lines = peer->Lines();
  ASSERT_EQ(lines.size(), 12u);  // registration's 3, the 8, the farewell
  EXPECT_EQ(lines[10], "PRIVMSG #a :7\r\n");
  EXPECT_EQ(lines[11], "QUIT :Bye everybody!!!\r\n");
  EXPECT_TRUE(peer->destroyed);
}

// 200 typed lines, then Exit: the pacing holds (no flood), the end takes
// about ten seconds, the farewell still goes, and every line that could not
// go is handed back, passwords masked.
TEST_F(SessionTest, FarewellKeepsThePacingAndNamesWhatDidNotGo) {
  ConnectWithSettings(context);
  const auto peer = rig.connector.Last();
  {
    OriginScope typed(context.connection, "#a");
    for (int i = 0; i < 200; ++i) context.SendLine("PRIVMSG #a :" + std::to_string(i));
    context.SendLine("PRIVMSG NickServ :IDENTIFY hunter2");
  }
  const auto start = rig.clock.Now();
  const std::vector<UnsentLine> unsent = SayFarewell(context);
  EXPECT_LE(rig.clock.Now() - start, kFarewellBudget);
  const Lines lines = peer->Lines();
  ASSERT_GE(lines.size(), 12u);
  EXPECT_LE(lines.size(), 3u + 5u + 10u);  // registration, the burst, one a second
  EXPECT_EQ(lines.back(), "QUIT :Bye everybody!!!\r\n");
  ASSERT_EQ(unsent.size() + (lines.size() - 4), 201u);
  EXPECT_EQ(unsent.front().window, "#a");
  EXPECT_EQ(unsent.front().line, "PRIVMSG #a :" + std::to_string(lines.size() - 4));
  EXPECT_EQ(unsent.back().line, "PRIVMSG NickServ :IDENTIFY ***");
}

// After its QUIT the client reads on until the server says its ERROR or
// closes, at most kFarewellCloseWait, and keeps within the whole budget.
TEST_F(SessionTest, FarewellAwaitsTheServersCloseAfterTheQuit) {
  const struct {
    const char* name;
    std::vector<std::string> arriving;
    bool closes;
    std::chrono::milliseconds waited;  // on the hand-moved clock
  } cases[] = {
      {"ERROR", {":srv NOTICE bob :late\r\n", "ERROR :Closing link\r\n"}, false, {}},
      {"close", {":srv NOTICE bob :late\r\n"}, true, {}},
      {"silent", {}, false, kFarewellCloseWait},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectWithSettings(context);
    const auto peer = rig.connector.Last();
    peer->incoming.assign(c.arriving.begin(), c.arriving.end());
    peer->closed = c.closes;
    const auto start = rig.clock.Now();
    SayFarewell(context);
    EXPECT_EQ(peer->Lines().back(), "QUIT :Bye everybody!!!\r\n");
    EXPECT_GE(rig.clock.Now() - start, c.waited);
    EXPECT_LE(rig.clock.Now() - start, c.waited + std::chrono::milliseconds(20));
    EXPECT_TRUE(peer->incoming.empty());
    EXPECT_TRUE(peer->destroyed);
  }
}

TEST_F(SessionTest, FarewellWithoutConnectionClosesSilently) {
  ConnectWithSettings(context);
  const auto peer = rig.connector.Last();
  context.session.connected = false;
  SayFarewell(context);
  EXPECT_EQ(peer->Lines().size(), 3u);  // registration's only
  EXPECT_TRUE(peer->destroyed);
}

TEST_F(SessionTest, FarewellToAStuckServerEndsWithinItsBudget) {
  ConnectWithSettings(context);
  rig.connector.Last()->room = 0;
  SayFarewell(context, std::chrono::milliseconds(50));
  EXPECT_TRUE(rig.connector.Last()->destroyed);
}

}  // namespace
}  // namespace zelko
