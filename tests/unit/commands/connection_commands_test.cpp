#include "commands/connection_commands.h"

#include <gtest/gtest.h>

#include "commands/client_context.h"
#include "core/windows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/scripted_transport.h"

namespace zelko {
namespace {

class DisconnectCommandTest : public ::testing::Test {
 protected:
  DisconnectCommandTest() {
    desktop.Attach(context);
    context.settings = {"10.1.2.3", "6667", "bob", "bob", "Bob B"};
  }

  RecordingDesktop desktop;
  ScriptedConnector connector;
  FakeClock clock;
  ClientContext context{desktop, connector, clock};
};

TEST_F(DisconnectCommandTest, QuitsAndSaysSoWhenConnected) {
  OpenConversationWindow(context);
  ASSERT_TRUE(context.session.connected);
  DisconnectCommand(context);
  EXPECT_FALSE(context.session.connected);
  ASSERT_EQ(connector.Written().size(), 4u);  // CAP LS, NICK, USER, QUIT
  EXPECT_EQ(connector.Written().back().rfind("QUIT", 0), 0u) << connector.Written().back();
  EXPECT_EQ(desktop.ServerWindow()->Lines().back(), "[CLIENT] Disconnected from server");
  EXPECT_EQ(desktop.ServerWindow()->PartialLine(), "");
  EXPECT_EQ(desktop.ServerWindow()->Title(), "Server window");
  EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(DisconnectCommandTest, ToldToConnectFirstWhenNot) {
  connector.Failures().push_back({ConnectError::CannotConnect, "connection refused"});
  OpenConversationWindow(context);
  desktop.boxes.clear();
  const std::vector<std::string> before = desktop.ServerWindow()->Lines();
  DisconnectCommand(context);
  EXPECT_EQ(desktop.boxes, std::vector<std::string>{"Error: Maybe connect first???"});
  EXPECT_EQ(desktop.ServerWindow()->Title(), "Server window");
  EXPECT_EQ(desktop.ServerWindow()->Lines(), before);
}

}  // namespace
}  // namespace zelko
