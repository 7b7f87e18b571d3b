// The logs and the session recording with the whole client behind the
// recording window layer: what the windows show reaches the log files of the
// network the server names, and a session is written as a replay script.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "commands/menu_commands.h"
#include "core/session.h"
#include "tests/support/cramped_folder.h"
#include "tests/support/recording_client.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using Lines = std::vector<std::string>;

// The lines of a file without their stamps ("YYYY-MM-DD HH:MM:SS ").
Lines Unstamped(const std::string& path) {
  std::istringstream in(ReadBytes(path));
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(20));
  return lines;
}

class LastingTest : public ::testing::Test {
 protected:
  LastingTest() {
    client.context.dataDirectory = dir.path;
    client.context.options.logging = true;
    client.context.options.logFolder = "logs";
    ApplyLogSettings(client.context);
  }
  void Register() {
    client.Start();
    client.Tick();
    client.Receive(":irc.test 001 me :Welcome me");
    client.Receive(":irc.test 005 me NETWORK=Testnet CASEMAPPING=ascii :are supported");
    client.Receive(":irc.test 376 me :End of MOTD");
  }

  TempDir dir;
  RecordingClient client;
};

// Both sides of a conversation, in the channel's file under the network's
// name; the server window's lines from before the network was named too.
TEST_F(LastingTest, LogsHoldWhatTheWindowsShow) {
  Register();
  client.Receive(":me!m@h JOIN :#Chan");
  client.Receive(":bob!b@h PRIVMSG #chan :hello me");
  client.Type(*client.desktop.Window("#Chan"), "hello bob");
  client.Receive(":bob!b@h PRIVMSG me :psst");
  client.context.log.EndAll();
  EXPECT_EQ(Unstamped(dir.File("logs/Testnet/#chan.log")),
            (Lines{"--- Session start", "[CLIENT] Channel #Chan joined by you (me)",
                   "<bob> hello me", "<me> hello bob", "--- Session end"}));
  EXPECT_EQ(Unstamped(dir.File("logs/Testnet/bob.log")),
            (Lines{"--- Session start", "*bob* psst", "--- Session end"}));
  const Lines server = Unstamped(dir.File("logs/Testnet/(server).log"));
  ASSERT_GE(server.size(), 3u);
  EXPECT_EQ(server[1], client.desktop.ServerWindow()->Lines().front());
}

// A full disk while logging: one line in the window, the conversation and
// the window's text go on. (In a child process: see cramped_folder.h.)
TEST_F(LastingTest, AFullDiskIsToldOnceAndTheConversationGoesOn) {
  const std::string folder = dir.File("logs");
  std::filesystem::create_directory(folder);
  const int code = RunInCrampedFolder(folder, Cramped::FullDisk, 8192, [&] {
    Register();
    client.Receive(":me!m@h JOIN :#chan");
    const std::string text(200, 'x');
    for (int i = 0; i < 200; ++i) client.Receive(":bob!b@h PRIVMSG #chan :" + text);
    if (!client.context.log.Flush(std::chrono::seconds(5))) return 1;
    client.Tick();  // the failure is told
    client.Receive(":bob!b@h PRIVMSG #chan :still here");
    if (!client.context.log.Flush(std::chrono::seconds(5))) return 2;
    client.Tick();
    const Lines& shown = client.desktop.Window("#chan")->Lines();
    int told = 0;
    for (const std::string& line : shown) told += line.starts_with("[CLIENT] Cannot write log ");
    if (told != 1) return 3;
    if (shown.back() != "<bob> still here" || shown.size() != 1 + 200 + 1 + 1) return 4;
    return 0;
  });
  EXPECT_EQ(code, 0) << "with " << CrampedHow();
}

// The recording: the settings it began with, what came and what the user
// did, the start-up script's lines as typed, passwords masked.
TEST_F(LastingTest, ASessionIsRecordedAsAReplayScript) {
  const std::string path = dir.File("session.zr");
  WriteBytes(dir.File("AUTOEXEC.IRC"), "/msg NickServ identify hunter2\n/join #a\n");
  ASSERT_EQ(client.context.recorder.Start(path, client.context.settings, true), "");
  Register();
  client.Receive(":me!m@h JOIN :#a");
  client.Type(*client.desktop.Window("#a"), "hi all");
  client.desktop.promptAnswers.push_back("bob");
  DeliverCommand(client.context, client.desktop.Window("#a"), CommandId::Op);
  client.connector.ServerSendsRaw(":irc.test NOTICE me :bye");
  client.connector.ServerCloses();
  client.Tick();
  client.context.recorder.Stop();
  std::istringstream in(ReadBytes(path));
  Lines script;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#") && !line.starts_with("tick")) script.push_back(line);
  }
  EXPECT_EQ(script, (Lines{"@settings host=irc.test port=6667 nick=me login=me realname=Me",
                           "< :irc.test 001 me :Welcome me", "> * /msg NickServ identify ***",
                           "> * /join #a",
                           "< :irc.test 005 me NETWORK=Testnet CASEMAPPING=ascii :are supported",
                           "< :irc.test 376 me :End of MOTD", "< :me!m@h JOIN :#a", "> #a hi all",
                           "! #a op bob", "<raw :irc.test NOTICE me :bye", "eof"}));
  EXPECT_EQ(ReadBytes(path).find("hunter2"), std::string::npos);
}

// Every password typed for a service or the server, and every channel key,
// goes to the server as typed, and is "***" in the window (so in its log)
// and in the recording. The window is where the line is typed (empty: the
// server window).
TEST_F(LastingTest, PasswordsAndKeysAreMaskedInTheEchoTheLogAndTheRecording) {
  struct Case {
    std::string_view window;
    std::string_view typed;
    std::string_view wire;  // what the server gets
  };
  const Case cases[] = {
      {"", "/msg NickServ IDENTIFY hunter2", "PRIVMSG NickServ :IDENTIFY hunter2"},
      {"", "/msg NickServ SET PASSWORD hunter2", "PRIVMSG NickServ :SET PASSWORD hunter2"},
      {"#a", "/msg NickServ SET PASS hunter2", "PRIVMSG NickServ :SET PASS hunter2"},
      {"", "/msg NickServ RELEASE me hunter2", "PRIVMSG NickServ :RELEASE me hunter2"},
      {"", "/msg NickServ GHOST me hunter2", "PRIVMSG NickServ :GHOST me hunter2"},
      {"", "/msg NickServ RECOVER me hunter2", "PRIVMSG NickServ :RECOVER me hunter2"},
      {"", "/msg NickServ REGAIN me hunter2", "PRIVMSG NickServ :REGAIN me hunter2"},
      {"", "/msg ChanServ IDENTIFY #a hunter2", "PRIVMSG ChanServ :IDENTIFY #a hunter2"},
      {"#a", "/msg chanserv@services.test identify #a hunter2",
       "PRIVMSG chanserv@services.test :identify #a hunter2"},
      {"", "/cs identify #a hunter2", "cs identify #a hunter2"},
      {"#a", "/chanserv IDENTIFY #a hunter2", "chanserv IDENTIFY #a hunter2"},
      {"", "/ns set password hunter2", "ns set password hunter2"},
      {"", "/nickserv release me hunter2", "nickserv release me hunter2"},
      {"NickServ", "set password hunter2", "PRIVMSG NickServ :set password hunter2"},
      {"NickServ", "ghost me hunter2", "PRIVMSG NickServ :ghost me hunter2"},
      {"ChanServ", "identify #a hunter2", "PRIVMSG ChanServ :identify #a hunter2"},
      {"", "/msg NickServ,ChanServ IDENTIFY hunter2",
       "PRIVMSG NickServ,ChanServ :IDENTIFY hunter2"},
      {"", "/msg bob,NickServ IDENTIFY hunter2", "PRIVMSG bob,NickServ :IDENTIFY hunter2"},
      {"", "/notice NickServ IDENTIFY hunter2", "NOTICE NickServ :IDENTIFY hunter2"},
      {"", "/join #k hunter2", "JOIN #k hunter2"},
      {"#a", "/join #k,#l hunter2,hunter2", "JOIN #k,#l hunter2,hunter2"},
      {"#a", "/mode #a +k hunter2", "mode #a +k hunter2"},
      {"#a", "/mode #a +lk 10 hunter2", "mode #a +lk 10 hunter2"},
      {"", "/oper boss hunter2", "oper boss hunter2"},
      {"", "/pass hunter2", "pass hunter2"},
  };
  const std::string path = dir.File("session.zr");
  ASSERT_EQ(client.context.recorder.Start(path, client.context.settings, true), "");
  Register();
  client.Receive(":me!m@h JOIN :#a");
  client.Receive(":NickServ!s@services.test PRIVMSG me :hello");
  client.Receive(":ChanServ!s@services.test PRIVMSG me :hello");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    ConversationView* window = c.window.empty() ? client.desktop.ServerWindow()
                                                : client.desktop.Window(c.window);
    ASSERT_NE(window, nullptr);
    const std::array<RecordingView*, 4> windows = {
        client.desktop.ServerWindow(), client.desktop.Window("#a"),
        client.desktop.Window("NickServ"), client.desktop.Window("ChanServ")};
    for (RecordingView* shown : windows) shown->ClearOutput();
    client.ClearSent();
    client.Type(*window, c.typed);
    EXPECT_EQ(client.sent, std::vector<std::string>{std::string(c.wire) + "\r\n"});
    std::size_t echoes = 0;
    for (RecordingView* shown : windows) {
      for (const std::string& line : shown->Lines()) {
        ++echoes;
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
      }
    }
    EXPECT_GE(echoes, 1u);
  }
  // The server's report of a key set, and its answer to MODE #a, say which
  // modes changed, not the key.
  RecordingView* channel = client.desktop.Window("#a");
  channel->ClearOutput();
  client.Receive(":me!m@h MODE #a +lk 10 hunter2");
  client.Receive(":irc.test 324 me #a +kl hunter2 10");
  EXPECT_EQ(channel->Lines(),
            (Lines{"Mode change: me sets +lk 10 *** on #a", "*** The mode on channel #a is +kl"}));
  client.context.recorder.Stop();
  client.context.log.EndAll();
  const std::string recording = ReadBytes(path);
  EXPECT_EQ(recording.find("hunter2"), std::string::npos) << recording;
  EXPECT_NE(recording.find("> * /msg NickServ SET PASSWORD ***"), std::string::npos) << recording;
  EXPECT_NE(recording.find("> #a /mode #a +k ***"), std::string::npos) << recording;
  std::size_t logs = 0;
  for (const auto& file : std::filesystem::recursive_directory_iterator(dir.File("logs"))) {
    if (!file.is_regular_file()) continue;
    ++logs;
    const std::string text = ReadBytes(file.path().string());
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << file.path() << "\n" << text;
  }
  EXPECT_GE(logs, 4u);
}

}  // namespace
}  // namespace zelko
