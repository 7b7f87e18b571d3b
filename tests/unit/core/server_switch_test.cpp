// A connection to another server in place of the current one (a link for
// another server): asked first, the old server's windows closed, and the
// new server's lines kept out of channel windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/opened_link.h"
#include "core/session.h"
#include "tests/support/recording_core.h"

namespace zelko {
namespace {

bool Contains(const std::vector<std::string>& lines, std::string_view needle) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(needle) != std::string::npos;
  });
}

// Connected to irc.test port 6667 as me, in #a (which lists me).
class ServerSwitchTest : public ::testing::Test {
 protected:
  ServerSwitchTest() {
    client.Start();
    client.Receive(":irc.test 001 me :Welcome to the test network me");
    client.Receive(":me!m@h JOIN :#a");
    client.Receive(":irc.test 353 me = #a :me @op");
    client.Receive(":irc.test 366 me #a :End of NAMES list");
    client.ClearSent();
    client.desktop.ClearEvents();
  }
  bool Asked() {
    const std::vector<std::string>& events = client.desktop.Events();
    return std::any_of(events.begin(), events.end(),
                       [](const std::string& e) { return e.starts_with("ask "); });
  }

  RecordingCore client;
};

// A new connection made in place of the last, with #a still listing me: its
// welcome is a server line, for the server window only.
TEST_F(ServerSwitchTest, TheWelcomeOfANewConnectionIsNeverShownInAChannelWindow) {
  ConnectWithSettings(client.context);
  client.ClearSent();
  client.Receive(":irc.other 001 me :Welcome to the other network me");
  EXPECT_FALSE(Contains(client.desktop.Window("#a")->Lines(), "Welcome to the other"));
  EXPECT_TRUE(Contains(client.desktop.ServerWindow()->Lines(), "Welcome to the other network"));
  EXPECT_FALSE(Contains(client.sent, "NAMES"));
}

// Asked while connected, naming both servers; No keeps everything as it was.
TEST_F(ServerSwitchTest, ALinkForAnotherServerAsksAndNoChangesNothing) {
  client.desktop.askAnswers = {false};
  OpenLink(client.context, "ircs://irc.other.net/#b");
  const std::vector<std::string>& events = client.desktop.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(),
            "ask Open the link: The link is for another server. Leave irc.test port 6667 and "
            "connect to irc.other.net port 6697 (TLS)?\\n\\nThe channel and query windows "
            "close. -> &No");
  EXPECT_EQ(client.connector.Attempts().size(), 1u);
  EXPECT_TRUE(client.context.session.connected);
  EXPECT_NE(client.desktop.Window("#a"), nullptr);
  EXPECT_TRUE(client.sent.empty());
  EXPECT_EQ(client.context.settings.serverHost, "irc.test");
}

// Yes: the old server hears the farewell, #a closes, and only the link's
// channels are joined on the new server.
TEST_F(ServerSwitchTest, YesLeavesTheServerAndItsChannels) {
  client.desktop.askAnswers = {true};
  OpenLink(client.context, "ircs://irc.other.net/#b");
  EXPECT_TRUE(Asked());
  ASSERT_GE(client.sent.size(), 1u);
  EXPECT_EQ(client.sent.front(), "QUIT :Bye everybody!!!\r\n");
  EXPECT_EQ(client.desktop.Window("#a"), nullptr);
  ASSERT_EQ(client.connector.Attempts().size(), 2u);
  EXPECT_EQ(client.connector.Attempts().back(),
            std::make_pair(std::string("irc.other.net"), std::uint16_t{6697}));
  EXPECT_TRUE(client.connector.Requests().back().tls);
  client.ClearSent();
  client.Receive(":irc.other.net 001 me :Welcome to the other network me");
  EXPECT_TRUE(Contains(client.sent, "JOIN #b"));
  EXPECT_FALSE(Contains(client.sent, "#a"));
}

// Not connected: nothing to leave, nothing asked.
TEST_F(ServerSwitchTest, WithoutAConnectionNothingIsAsked) {
  client.context.session.connected = false;
  client.Tick();
  client.desktop.ClearEvents();
  OpenLink(client.context, "irc://irc.other.net/");
  EXPECT_FALSE(Asked());
  EXPECT_EQ(client.connector.Attempts().back().first, "irc.other.net");
}

}  // namespace
}  // namespace zelko

namespace zelko {
namespace {

// The windows kept for a reconnection belong to their server: with another
// host chosen in Server options, Connect (or the retry) starts afresh there,
// joining none of them; the same host again joins them back.
TEST_F(ServerSwitchTest, WindowsKeptForAReconnectionCloseWhenTheHostChanges) {
  struct Case {
    std::string_view host;
    bool rejoined;
  };
  for (const Case& c : {Case{"IRC.test.", true}, Case{"irc.other", false}}) {
    SCOPED_TRACE(std::string(c.host));
    RecordingCore fresh;
    fresh.Start();
    fresh.Receive(":irc.test 001 me :Welcome to the test network me");
    fresh.Receive(":me!m@h JOIN :#a");
    fresh.connector.ServerCloses();
    fresh.TickUntilHandled();
    ASSERT_NE(fresh.desktop.Window("#a"), nullptr) << "kept for the reconnection";
    AcceptServerDialog(fresh.context, c.host, "6667");
    ConnectCommand(fresh.context);
    EXPECT_EQ(fresh.desktop.Window("#a") != nullptr, c.rejoined);
    fresh.ClearSent();
    fresh.Receive(":irc.other 001 me :Welcome to the other network me");
    EXPECT_EQ(Contains(fresh.sent, "JOIN #a"), c.rejoined);
  }
}

}  // namespace
}  // namespace zelko
