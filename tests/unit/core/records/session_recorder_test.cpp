#include "core/records/session_recorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/core_context.h"
#include "tests/support/fake_clock.h"
#include "tests/support/plain_view.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;
using Lines = std::vector<std::string>;

class SessionRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows.Add("", &server);
    windows.Add("#a b", &channel);
    windows.Add("NickServ", &nickserv);
  }
  // The script lines after the comments, once the recording has stopped.
  Lines Script() {
    recorder.Stop();
    std::istringstream in(ReadBytes(path));
    Lines lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("#")) lines.push_back(line);
    }
    return lines;
  }

  TempDir dir;
  std::string path = dir.File("session.zr");
  FakeClock clock;
  WindowTable windows;
  PlainView server{WindowKind::Server}, channel{WindowKind::Channel}, nickserv{WindowKind::Query};
  SessionRecorder recorder{clock, windows};
  SessionSettings settings{"irc.test", "6667", "me", "me", "Me Myself"};
};

// Every kind of event in its script form, time that passed as ticks the
// replay would not run by itself, passwords masked.
TEST_F(SessionRecorderTest, WritesTheSessionAsAReplayScript) {
  ASSERT_EQ(recorder.Start(path, settings, true), "");
  recorder.Received(":irc.test 001 me :Welcome", true);
  recorder.Received(":irc.test 002 me :Your host ", true);
  clock.Advance(milliseconds(35));  // the replay ran one tick per line: 15 ms more
  recorder.Typed(channel, "hello\tthere");
  recorder.Typed(server, "/msg NickServ identify hunter2");
  recorder.Typed(nickserv, "identify hunter2");
  clock.Advance(milliseconds(5000));
  recorder.Command(recorder.WindowLabel(&channel), CommandId::JoinChannel, std::string("#b"));
  recorder.Command(recorder.WindowLabel(nullptr), CommandId::About, std::nullopt);
  recorder.Closed(channel);
  recorder.Received("AUTHENTICATE AGJvYgBodW50ZXIy", true);
  recorder.Received(":irc.test NOTICE me :unfinish", false);
  recorder.Ended();
  clock.Advance(milliseconds(10));
  recorder.Refused();
  EXPECT_EQ(Script(),
            (Lines{
                "@settings host=irc.test port=6667 nick=me login=me realname=Me\\x20Myself",
                "< :irc.test 001 me :Welcome",
                "< :irc.test 002 me :Your host\\x20",
                "tick",
                "> #a\\x20b hello\\tthere",
                "> * /msg NickServ identify ***",
                "> NickServ identify ***",
                "tick 500",
                "! #a\\x20b join channel #b",
                "! * about",
                "close #a\\x20b",
                "< AUTHENTICATE ***",
                "<raw :irc.test NOTICE me :unfinish",
                "eof",
                "refuse",
            }));
  const std::string text = ReadBytes(path);
  EXPECT_TRUE(text.starts_with("# A session")) << text;
  EXPECT_NE(text.find("# Masked: passwords of PASS, OPER and AUTHENTICATE"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A refused attempt is heard of before the tick that made it.
TEST_F(SessionRecorderTest, ARefusalComesBeforeTheTickOfItsAttempt) {
  ASSERT_EQ(recorder.Start(path, settings, false), "");
  recorder.Ended();
  clock.Advance(milliseconds(5010));  // the attempt was made in the last of these ticks
  recorder.Refused();
  clock.Advance(milliseconds(10));
  recorder.Received("x", true);
  EXPECT_EQ(Script(), (Lines{Script().front(), "eof", "tick 499", "refuse", "tick", "< x"}));
  EXPECT_NE(ReadBytes(path).find("# Begun during a session"), std::string::npos);
}

// Ticks that ran count even when little time passed: what happened in a
// tick of its own does so in the replay, also after a burst of lines in one
// tick (which the replay takes a tick a line).
TEST_F(SessionRecorderTest, TicksThatRanAreRecordedBesideTheTime) {
  ASSERT_EQ(recorder.Start(path, settings, true), "");
  recorder.Typed(server, "/quit");
  for (int i = 0; i < 3; ++i) recorder.TickStarted();
  recorder.Received("ERROR :bye", true);  // in the third of them
  recorder.TickStarted();
  recorder.Typed(server, "/connect");
  recorder.TickStarted();
  for (const char* line : {":s 001 me :hi", ":s 002 me :host", ":s 003 me :made"}) {
    recorder.Received(line, true);
  }
  recorder.TickStarted();
  recorder.Typed(server, "/join #a");
  EXPECT_EQ(Script(), (Lines{Script().front(), "> * /quit", "tick 2", "< ERROR :bye", "tick",
                             "> * /connect", "< :s 001 me :hi", "< :s 002 me :host",
                             "< :s 003 me :made", "tick", "> * /join #a"}));
}

TEST_F(SessionRecorderTest, AFileThatCannotBeMadeIsToldAtOnce) {
  EXPECT_EQ(recorder.Start(dir.File("no/such/folder/x"), settings, true),
            "No such file or directory");
  EXPECT_FALSE(recorder.Recording());
  recorder.Received("x", true);  // nothing happens
}

// A recording is started on the thread that decides: a FIFO there (or a
// device) must be refused at once, not waited on.
TEST_F(SessionRecorderTest, AFifoOrDeviceIsRefusedWithoutWaiting) {
  const std::string fifo = dir.File("fifo.zr");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {fifo, std::string("/dev/null")}) {
    EXPECT_EQ(recorder.Start(target, settings, true), "not a regular file") << target;
    EXPECT_FALSE(recorder.Recording());
  }
}

TEST(SettingsLineTest, RoundTripsAndRefusesWhatItDidNotWrite) {
  const SessionSettings settings{"irc.test", "+6697", "m e", "", "R\\x"};
  const std::optional<SessionSettings> back = ReadSettingsLine(SettingsLine(settings));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->serverHost, "irc.test");
  EXPECT_EQ(back->portText, "+6697");
  EXPECT_EQ(back->ownNick, "m e");
  EXPECT_EQ(back->loginName, "");
  EXPECT_EQ(back->realName, "R\\x");
  for (const char* bad :
       {"@settings", "@settings host=a", "@settings nick=a port=1 host=b login= realname=",
        "@settings host=a port=1 nick=b login=c realname=d extra",
        "@settings host=\\q port=1 nick=b login=c realname=d"}) {
    EXPECT_FALSE(ReadSettingsLine(bad)) << bad;
  }
}

}  // namespace
}  // namespace zelko
