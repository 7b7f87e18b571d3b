// The start-up script through the command layer: its lines run in the server
// window as typed there, once per run, after the server's welcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session.h"
#include "tests/support/recording_client.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

class StartupScriptTest : public ::testing::Test {
 protected:
  StartupScriptTest() {
    client.context.dataDirectory = dir.path;
    client.Start();
    client.Tick();
    client.desktop.ClearEvents();
    client.ClearSent();
  }
  void Welcome() { client.Receive(":irc.test 001 me :Welcome to the Internet Relay Network me"); }
  void WriteScript(const std::string& text) { WriteBytes(dir.File("AUTOEXEC.IRC"), text); }

  TempDir dir;
  RecordingClient client;
};

TEST_F(StartupScriptTest, TheStartupScriptRunsAfterTheWelcomeOncePerRun) {
  WriteScript("/join #a\r\nhello\n\n");
  client.connector.ServerSends(":irc.test NOTICE AUTH :*** Looking up your hostname");
  client.Tick();
  client.Tick();
  EXPECT_TRUE(client.sent.empty());
  EXPECT_FALSE(client.context.StartupScriptDone);
  Welcome();
  EXPECT_TRUE(client.context.StartupScriptDone);
  EXPECT_EQ(client.sent, (std::vector<std::string>{"JOIN #a\r\n", "hello\r\n"}));
  const std::vector<std::string>& lines = client.desktop.ServerWindow()->Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"[me] /join #a", "[me] /hello", "[me] /"}));

  client.ClearSent();
  client.context.session.connected = false;  // a disconnect, and a new connection
  client.Tick();
  ConnectCommand(client.context);
  Welcome();
  EXPECT_EQ(client.sent,
            (std::vector<std::string>{"CAP LS 302\r\n", "NICK me\r\n", "USER me . . :Me\r\n"}));
}

TEST_F(StartupScriptTest, TheStartupScriptWaitsForItsFile) {
  Welcome();
  client.Tick();
  EXPECT_FALSE(client.context.StartupScriptDone);
  WriteScript("/join #late\n");
  client.Tick();
  EXPECT_TRUE(client.context.StartupScriptDone);
  EXPECT_EQ(client.sent, std::vector<std::string>{"JOIN #late\r\n"});
}

// A message box's own event loop runs ticks: one nested in the script's box
// handles the waiting lines once, and does not start the script again.
TEST_F(StartupScriptTest, ANestedTickInAModalBoxIsSafe) {
  WriteScript("/query\n/join #b\n");
  int nested = 0;
  client.desktop.whileBoxOpen = [&] {
    ++nested;
    client.Tick();
  };
  client.connector.ServerSends(":irc.test 001 me :Welcome to the Internet Relay Network me");
  client.connector.ServerSends(":me!m@h JOIN :#a");
  client.connector.ServerSends("PING :x");
  client.Tick();
  client.Tick();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(client.sent, (std::vector<std::string>{"PONG :x\r\n", "JOIN #b\r\n"}));
  EXPECT_EQ(client.context.windows.ConversationCount(), 2);
  EXPECT_NE(client.desktop.Window("#a"), nullptr);
}

}  // namespace
}  // namespace zelko
