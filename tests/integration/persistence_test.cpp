// What lasts beyond the windows, against a private ngircd: the logs hold
// both sides of a conversation, and a recording of a real session played
// back by zelko-replay goes through the same events.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commands/menu_commands.h"
#include "core/session.h"
#include "tests/integration/core_client.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

class PersistenceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<NgircdServer>("ZelkoNet"); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->Running()) << server_->Problem(); }

  std::unique_ptr<RawClient> Person(std::string_view nick) {
    auto person = std::make_unique<RawClient>(server_->Port());
    EXPECT_TRUE(person->Register(nick)) << nick;
    return person;
  }

  static std::unique_ptr<NgircdServer> server_;
};

std::unique_ptr<NgircdServer> PersistenceTest::server_;

// A file's lines without their stamps.
Lines Logged(const std::string& path) {
  std::istringstream in(ReadBytes(path));
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(20));
  return lines;
}

TEST_F(PersistenceTest, LogsHoldBothSidesOfAConversation) {
  CoreClient alice("alice", server_->Port());
  alice.context.options.logging = true;
  ApplyLogSettings(alice.context);
  alice.Start();
  ASSERT_TRUE(alice.TickUntilShown("", "End of MOTD"));
  auto bob = Person("bob");
  alice.Type("", "/join #Logs");
  ASSERT_TRUE(alice.TickUntil([&] { return alice.Window("#Logs") != nullptr; }));
  bob->Send("JOIN #logs");
  ASSERT_TRUE(bob->WaitFor(" 366 "));
  bob->Send("PRIVMSG #logs :hello alice");
  ASSERT_TRUE(alice.TickUntilShown("#Logs", "hello alice"));
  alice.Type("#Logs", "hi bob");
  ASSERT_TRUE(bob->WaitFor("hi bob"));
  bob->Send("PRIVMSG alice :a word in private");
  ASSERT_TRUE(alice.TickUntilShown("bob", "a word in private"));
  alice.Type("bob", "yes?");
  ASSERT_TRUE(bob->WaitFor("yes?"));
  alice.context.log.EndAll();
  const std::string folder = alice.Directory() + "/logs/ZelkoNet/";
  EXPECT_EQ(Logged(folder + "#logs.log"),
            (Lines{"--- Session start", "[CLIENT] Channel #Logs joined by you (alice)",
                   "*** bob (~bob@127.0.0.1) joins Channel #logs", "<bob> hello alice",
                   "<alice> hi bob", "--- Session end"}));
  EXPECT_EQ(Logged(folder + "bob.log"), (Lines{"--- Session start", "*bob* a word in private",
                                               "<*alice*>yes?", "--- Session end"}));
  const Lines server = Logged(folder + "(server).log");
  EXPECT_EQ(server.size(), alice.Server()->Lines().size() + 2);  // each line, and the session's
}

// A channel key set and used through a real server: the server gets it as
// typed (another person joins with it), and neither the echo, nor the
// server's report of the mode, nor the log or the recording holds it.
TEST_F(PersistenceTest, AChannelKeyReachesTheServerButNoLogNorRecording) {
  TempDir dir;
  const std::string script = dir.File("session.zr");
  CoreClient dana("dana", server_->Port());
  dana.context.options.logging = true;
  ApplyLogSettings(dana.context);
  ASSERT_EQ(dana.context.recorder.Start(script, dana.context.settings, true), "");
  dana.Start();
  ASSERT_TRUE(dana.TickUntilShown("", "End of MOTD"));
  dana.Type("", "/join #keyed");
  ASSERT_TRUE(dana.TickUntil([&] { return dana.Window("#keyed") != nullptr; }));
  dana.Type("#keyed", "/mode #keyed +k sesame");
  ASSERT_TRUE(dana.TickUntilShown("#keyed", "Mode change: dana sets +k"));
  auto erin = Person("erin");
  erin->Send("JOIN #keyed");
  ASSERT_TRUE(erin->WaitFor(" 475 "));  // the key is set ...
  erin->Send("JOIN #keyed sesame");
  ASSERT_TRUE(erin->WaitFor(" 366 "));  // ... as typed
  ASSERT_TRUE(dana.TickUntilShown("#keyed", "erin"));
  dana.Type("#keyed", "/join #keyed2 sesame");
  ASSERT_TRUE(dana.TickUntil([&] { return dana.Window("#keyed2") != nullptr; }));
  dana.context.recorder.Stop();
  dana.context.log.EndAll();
  EXPECT_TRUE(dana.Shows("#keyed", "Mode change: dana sets +k *** on #keyed"));
  EXPECT_EQ(ReadBytes(script).find("sesame"), std::string::npos) << ReadBytes(script);
  std::size_t logs = 0;
  for (const auto& file :
       std::filesystem::recursive_directory_iterator(dana.Directory() + "/logs")) {
    if (!file.is_regular_file()) continue;
    ++logs;
    const std::string text = ReadBytes(file.path().string());
    EXPECT_EQ(text.find("sesame"), std::string::npos) << file.path() << ":\n" << text;
  }
  EXPECT_GE(logs, 2u);
}

// Runs zelko-replay on the script in a fresh directory; its events.
Lines Replayed(const std::string& script) {
  TempDir dir;
  const std::string command = "cd " + dir.path + " && " ZELKO_REPLAY " < " + script;
  std::istringstream out(RunCommand(command));
  Lines events;
  for (std::string line; std::getline(out, line);) events.push_back(line);
  return events;
}

TEST_F(PersistenceTest, ARecordedSessionReplaysToTheSameEvents) {
  TempDir dir;
  const std::string script = dir.File("session.zr");
  auto bob = Person("bobby");
  bob->Send("JOIN #rec");
  ASSERT_TRUE(bob->WaitFor(" 366 "));
  CoreClient carol("carol", server_->Port());
  ASSERT_EQ(carol.context.recorder.Start(script, carol.context.settings, true), "");
  carol.Start();
  carol.desktop.SetFrameTitle("Zelko Client for Windows (carol)");  // as the program does
  ASSERT_TRUE(carol.TickUntilShown("", "End of MOTD"));
  carol.Type("", "/join #rec");
  ASSERT_TRUE(carol.TickUntil([&] { return carol.Window("#rec") != nullptr; }));
  ASSERT_TRUE(carol.TickUntil([&] { return carol.Window("#rec")->Names().size() == 2; }));
  bob->Send("PRIVMSG #rec :recorded, I hope");
  ASSERT_TRUE(carol.TickUntilShown("#rec", "recorded, I hope"));
  carol.Type("#rec", "every word");
  bob->Send("PRIVMSG carol :and this too");
  ASSERT_TRUE(carol.TickUntilShown("bobby", "and this too"));
  carol.Type("", "/msg NickServ identify not-a-real-password");
  DeliverCommand(carol.context, carol.Window("#rec"), CommandId::Disconnect);
  ASSERT_TRUE(carol.TickUntil([&] { return !carol.context.connection.IsOpen(); }));
  carol.context.recorder.Stop();
  EXPECT_EQ(ReadBytes(script).find("not-a-real-password"), std::string::npos);

  Lines sends, others;
  for (const std::string& event : Replayed(script)) {
    (event.starts_with("send ") ? sends : others).push_back(event);
  }
  Lines sent;
  for (const std::string& line : carol.Sent()) sent.push_back("send " + EscapeText(line));
  // The password never reached the recording, so the replay sends the mask.
  for (std::string& line : sent) {
    const std::size_t at = line.find("not-a-real-password");
    if (at != std::string::npos) line.replace(at, 19, "***");
  }
  EXPECT_EQ(sends, sent);
  Lines shown = carol.desktop.Events();
  for (std::string& line : shown) {
    const std::size_t at = line.find("not-a-real-password");
    if (at != std::string::npos) line.replace(at, 19, "***");
  }
  EXPECT_EQ(others, shown) << ReadBytes(script);
  for (std::size_t i = 0; i < std::max(others.size(), shown.size()); ++i) {
    const std::string a = i < others.size() ? others[i] : "-",
                      b = i < shown.size() ? shown[i] : "-";
    if (a != b) {
      ADD_FAILURE() << "first difference at " << i << ":\n  replay: " << a << "\n  live:   " << b;
      break;
    }
  }
}

}  // namespace
}  // namespace zelko
