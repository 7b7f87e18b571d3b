#include "core/records/conversation_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/history_line.h"
#include "core/windows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/plain_view.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;

// The names in a folder, sorted.
std::vector<std::string> FoldersIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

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
  // The session starts with its first line, however long that waited.
  EXPECT_EQ(File("Example/(server).log"),
            "2024-03-09 09:05:00 --- Session start\n"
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

// Another host tried before the first one named its network: its lines
// stay under its host; lines from before any attempt go with the first.
TEST_F(ConversationLogTest, AnUnnamedNetworksLinesStayUnderItsHost) {
  ConversationLog fresh{clock, windows};
  fresh.Configure(true, dir.File("fresh"));
  fresh.LineShown(server, "before any attempt");
  fresh.Connecting("irc.one.net");
  fresh.LineShown(server, "one says");
  fresh.Connecting("irc.two.net");
  fresh.LineShown(server, "two says");
  fresh.Settle();
  fresh.EndAll();
  EXPECT_EQ(FoldersIn(dir.File("fresh")), (std::vector<std::string>{"irc.one.net", "irc.two.net"}));
  const std::string one = ReadBytes(dir.File("fresh/irc.one.net/(server).log"));
  EXPECT_NE(one.find(" before any attempt\n"), std::string::npos);
  EXPECT_NE(one.find(" one says\n"), std::string::npos);
  EXPECT_NE(ReadBytes(dir.File("fresh/irc.two.net/(server).log")).find(" two says\n"),
            std::string::npos);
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

// A line is stamped with the time it was said (a bouncer's playback
// carries it), and holds its plain text unless the codes are kept.
TEST_F(ConversationLogTest, LinesCarryTheirServerTimeAndPlainText) {
  std::optional<ServerTime> lineTime;
  log.FollowLineTime(&lineTime);
  log.Settle();
  Show(channel,
       "<bob> now \x02"
       "bold\x02 and \x03"
       "4,1red\x03");
  lineTime = ServerTime(std::chrono::milliseconds(1'600'000'000'123));  // 2020-09-13 UTC
  Show(channel,
       "<bob> said \x1f"
       "before\x1f");
  lineTime.reset();
  log.Configure(true, dir.File("logs"), true);
  Show(channel,
       "<bob> kept \x02"
       "codes");
  const std::string content = File("irc.example.net/#chan.log");
  EXPECT_NE(content.find("2024-03-09 09:05:00 <bob> now bold and red\n"), std::string::npos);
  EXPECT_NE(content.find(LocalStamp(1'600'000'000'123) + " <bob> said before\n"),
            std::string::npos);
  EXPECT_NE(content.find("2024-03-09 09:05:00 <bob> kept \x02"
                         "codes\n"),
            std::string::npos);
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
  EXPECT_EQ(File("irc.example.net/#chan.log"), "2024-03-09 09:05:00 --- Session start\n" +
                                                   channelLines +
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

// Lines held across seconds: the session line is stamped as the first of
// them, never later than a line it heads.
TEST_F(ConversationLogTest, TheSessionLineIsNeverLaterThanItsLines) {
  Show(server, "first");
  clock.Advance(milliseconds(2000));
  Show(server, "second");
  clock.Advance(milliseconds(3000));
  log.Settle();
  EXPECT_EQ(File("irc.example.net/(server).log"),
            "2024-03-09 09:05:00 --- Session start\n"
            "2024-03-09 09:05:00 first\n"
            "2024-03-09 09:05:02 second\n"
            "2024-03-09 09:05:05 --- Session end\n");
}

// A server that renames its network with every 005 line makes one folder:
// the first NETWORK= of a connection holds until the next connection, which
// may name its own.
TEST_F(ConversationLogTest, TheFirstNetworkNameOfAConnectionIsKept) {
  ServerFeatures features;
  for (int i = 0; i < 5000; ++i) {
    features.network = "net" + std::to_string(i);
    log.FeaturesChanged(features);
    Show(channel, "line " + std::to_string(i));
  }
  EXPECT_EQ(log.FileOf(channel), dir.File("logs/net0/#chan.log"));
  log.Connecting("irc.example.net");  // the same host again
  features.network = "Renamed";
  log.FeaturesChanged(features);
  Show(channel, "after");
  log.EndAll();
  EXPECT_EQ(FoldersIn(dir.File("logs")), (std::vector<std::string>{"Renamed", "net0"}));
  EXPECT_NE(ReadBytes(dir.File("logs/net0/#chan.log")).find(" line 4999\n"), std::string::npos);
  EXPECT_NE(ReadBytes(dir.File("logs/Renamed/#chan.log")).find(" after\n"), std::string::npos);
}

// A link planted as a network's folder is refused, and told in the window:
// nothing lands where it points. The log folder the person chose may itself
// be a link.
TEST_F(ConversationLogTest, ALinkPlantedAsANetworksFolderIsRefused) {
  std::filesystem::create_directories(dir.File("real"));
  std::filesystem::create_directories(dir.File("elsewhere"));
  std::filesystem::create_directory_symlink(dir.File("real"), dir.File("chosen"));
  std::filesystem::create_directory_symlink(dir.File("elsewhere"), dir.File("real/TestNet"));
  log.Configure(true, dir.File("chosen"));
  ServerFeatures features;
  features.network = "GoodNet";
  log.FeaturesChanged(features);
  Show(channel, "kept");
  log.Connecting("irc.other.net");
  features.network = "TestNet";
  log.FeaturesChanged(features);
  Show(channel, "secret");
  ASSERT_TRUE(log.Flush(milliseconds(5000)));
  log.ReportFailures();
  const std::string expected = std::string(kCannotWriteLogText) +
                               dir.File("chosen/TestNet/#chan.log") +
                               ": Too many levels of symbolic links";
  EXPECT_EQ(std::count(channel.lines.begin(), channel.lines.end(), expected), 1);
  log.EndAll();
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere")));
  EXPECT_NE(ReadBytes(dir.File("real/GoodNet/#chan.log")).find(" kept\n"), std::string::npos);
}

// A FIFO planted as a channel's log: named once in that window, and the
// server window's log is written all the same, at once.
TEST_F(ConversationLogTest, AFifoAsALogIsToldOnceAndTheOtherLogsGoOn) {
  log.Settle();
  std::filesystem::create_directories(dir.File("logs/irc.example.net"));
  const std::string fifo = dir.File("logs/irc.example.net/#chan.log");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (int i = 0; i < 3; ++i) {
    Show(channel, "line " + std::to_string(i));
    Show(server, "line " + std::to_string(i));
    ASSERT_TRUE(log.Flush(milliseconds(5000)));
    log.ReportFailures();
  }
  EXPECT_EQ(channel.lines, (std::vector<std::string>{std::string(kCannotWriteLogText) + fifo +
                                                     ": not a regular file"}));
  EXPECT_NE(File("irc.example.net/(server).log").find(" line 2\n"), std::string::npos);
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
