#include "core/conversation_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/windows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/plain_view.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;

class ConversationLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows.Add("", &server);
    windows.Add("#Chan", &channel);
    log.Configure(true, dir.File("logs"));
    log.Connecting("irc.example.net");
  }
  void Show(ConversationView& window, std::string_view text) { log.LineShown(window, text); }
  std::string File(const std::string& relative) {
    log.EndAll();
    return ReadBytes(dir.File("logs/" + relative));
  }

  TempDir dir;
  FakeClock clock;
  WindowTable windows;
  PlainView server{WindowKind::Server}, channel{WindowKind::Channel}, query{WindowKind::Query};
  ConversationLog log{clock, windows};
};

// Lines before the network's name wait for it, then every window has its
// file in that network's folder, each line stamped, between session lines.
TEST_F(ConversationLogTest, LinesGoToTheNetworksFolderStamped) {
  Show(server, "Welcome");
  clock.Advance(milliseconds(1500));
  ServerFeatures features;
  features.network = "Example";
  log.FeaturesChanged(features);
  Show(channel, "<bob> hi");
  EXPECT_EQ(log.FileOf(channel), dir.File("logs/Example/#chan.log"));
  EXPECT_EQ(File("Example/(server).log"),
            "2024-03-09 09:05:01 --- Session start\n"
            "2024-03-09 09:05:00 Welcome\n"
            "2024-03-09 09:05:01 --- Session end\n");
  EXPECT_EQ(File("Example/#chan.log"),
            "2024-03-09 09:05:01 --- Session start\n"
            "2024-03-09 09:05:01 <bob> hi\n"
            "2024-03-09 09:05:01 --- Session end\n");
}

// No NETWORK= at all: the host names the folder once registration is over.
TEST_F(ConversationLogTest, HostStandsForAnUnnamedNetwork) {
  Show(server, "hello");
  EXPECT_EQ(log.FileOf(server), "");
  log.Settle();
  EXPECT_EQ(log.FileOf(server), dir.File("logs/irc.example.net/(server).log"));
}

// Text that is not UTF-8 is logged as the window reads it (Windows-1252).
TEST_F(ConversationLogTest, LinesAreWrittenInUtf8) {
  log.Settle();
  Show(channel, "caf\xE9 \x80 \xC3\xA9");  // not UTF-8 as a whole
  Show(channel, "caf\xC3\xA9");
  const std::string content = File("irc.example.net/#chan.log");
  EXPECT_NE(content.find(" caf\xC3\xA9 \xE2\x82\xAC \xC3\x83\xC2\xA9\n"), std::string::npos);
  EXPECT_NE(content.find(" caf\xC3\xA9\n"), std::string::npos);
}

// Lines of windows that take turns go to their files in order, also across
// hand-overs of the batches (a window closing, a tick, a large batch).
TEST_F(ConversationLogTest, WindowsTakingTurnsKeepTheirLinesInOrder) {
  log.Settle();
  std::string serverLines, channelLines;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = "line " + std::to_string(i) + std::string(40, '.');
    Show(i % 2 ? channel : server, text);
    (i % 2 ? channelLines : serverLines) += "2024-03-09 09:05:00 " + text + "\n";
    if (i == 1000) log.ReportFailures();  // a tick hands the batches over
  }
  EXPECT_EQ(File("irc.example.net/#chan.log"),
            "2024-03-09 09:05:00 --- Session start\n" + channelLines +
                "2024-03-09 09:05:00 --- Session end\n");
  EXPECT_EQ(ReadBytes(dir.File("logs/irc.example.net/(server).log")),
            "2024-03-09 09:05:00 --- Session start\n" + serverLines +
                "2024-03-09 09:05:00 --- Session end\n");
}

// A window closed and opened again continues its file; #Chan and #chan
// share it.
TEST_F(ConversationLogTest, AWindowOpenedAgainContinuesItsFile) {
  log.Settle();
  Show(channel, "first");
  log.WindowGone(channel);
  windows.RemoveEntry(2);
  PlainView again(WindowKind::Channel);
  windows.Add("#chan", &again);
  Show(again, "second");
  const std::string content = File("irc.example.net/#chan.log");
  EXPECT_EQ(content,
            "2024-03-09 09:05:00 --- Session start\n2024-03-09 09:05:00 first\n"
            "2024-03-09 09:05:00 --- Session end\n2024-03-09 09:05:00 --- Session start\n"
            "2024-03-09 09:05:00 second\n2024-03-09 09:05:00 --- Session end\n");
}

// A log folder that is a file: one line in the window, however many lines
// follow; the window keeps every line; other windows are no different.
TEST_F(ConversationLogTest, UnwritableLogIsToldOnceInItsWindow) {
  WriteBytes(dir.File("flat"), "x");
  log.Configure(true, dir.File("flat"));
  log.Settle();
  for (int i = 0; i < 5; ++i) {
    ShowLine(&channel, "line " + std::to_string(i));
    Show(channel, "line " + std::to_string(i));
    ASSERT_TRUE(log.Flush(milliseconds(5000)));
    log.ReportFailures();
  }
  const std::string expected = std::string(kCannotWriteLogText) +
                               dir.File("flat/irc.example.net/#chan.log") + ": Not a directory";
  int told = 0;
  for (const std::string& line : channel.lines) told += line == expected;
  EXPECT_EQ(told, 1);
  EXPECT_EQ(channel.lines.size(), 6u);
}

TEST_F(ConversationLogTest, OffWritesNothing) {
  log.Configure(false, dir.File("logs"));
  log.Settle();
  Show(channel, "secret");
  log.EndAll();
  EXPECT_FALSE(std::filesystem::exists(dir.File("logs")));
}

}  // namespace
}  // namespace zelko
