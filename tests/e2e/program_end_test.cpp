// The real program (offscreen) against a private ngircd, ended by a signal
// as a logout, a closed terminal or Ctrl+C end it: the server passes on its
// farewell, the settings are written (with the nick the server accepted)
// and the logs end their sessions.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "core/core_context.h"
#include "core/settings/settings_file.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ProgramEndTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<NgircdServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override { ASSERT_TRUE(server_->Running()) << server_->Problem(); }

  static std::unique_ptr<NgircdServer> server_;
  TempDir top_;
};

std::unique_ptr<NgircdServer> ProgramEndTest::server_;

TEST_F(ProgramEndTest, AStopSignalEndsAsExitDoes) {
  const std::pair<int, std::string> signals[] = {
      {SIGTERM, "term"}, {SIGHUP, "hup"}, {SIGINT, "int"}};
  for (const auto& [signal, name] : signals) {
    SCOPED_TRACE(name);
    const fs::path folder = fs::path(top_.path) / name;
    fs::create_directories(folder);
    const std::string nick = "end" + name, channel = "#end" + name;
    const SessionSettings settings{"127.0.0.1", std::to_string(server_->Port()), nick, nick, nick};
    std::ofstream(folder / "ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(settings);
    std::ofstream(folder / "AUTOEXEC.IRC") << "/join " << channel << "\nnick " << nick << "2\n";
    RawClient bob(server_->Port());
    ASSERT_TRUE(bob.Register("bob" + name));
    ASSERT_TRUE(bob.Send("JOIN " + channel));
    ASSERT_TRUE(bob.WaitFor(" 366 "));
    Child zelko({ZELKO_BINARY}, folder.string(),
                {"QT_QPA_PLATFORM=offscreen", "HOME=" + top_.path});
    ASSERT_TRUE(bob.WaitFor(" JOIN ", 15s));
    ASSERT_TRUE(bob.WaitFor(" NICK ", 10s));
    // The client has seen its new nick once its log says so (a second at most).
    const fs::path log = folder / "logs/127.0.0.1" / (channel + ".log");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (ReadBytes(log.string()).find("is now known as " + nick + "2") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    zelko.Signal(signal);
    const std::optional<std::string> quit = bob.WaitFor(" QUIT ", 15s);
    ASSERT_TRUE(quit);
    EXPECT_NE(quit->find("Bye everybody!!!"), std::string::npos) << *quit;
    EXPECT_EQ(zelko.WaitForExit(15s), 0);
    const std::optional<SessionSettings> saved =
        DecodeSettingsRecord(ReadBytes((folder / "ZELKO.INI").string()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->ownNick, nick + "2");
    const std::string logged = ReadBytes(log.string());
    EXPECT_NE(logged.find(" --- Session start\n"), std::string::npos) << logged;
    EXPECT_TRUE(logged.ends_with(" --- Session end\n")) << logged;
  }
}

// A link for another server handed over while connected waits for the
// person's answer (nobody answers here): the program stays on its server and
// never reaches the other one; a stop signal then ends it through the open
// question, as Exit ends it.
TEST_F(ProgramEndTest, ALinkForAnotherServerWaitsForAnAnswerAndASignalEndsIt) {
  const fs::path folder = fs::path(top_.path) / "asked";
  const fs::path runtime = fs::path(top_.path) / "run";
  fs::create_directories(folder);
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const SessionSettings settings{"127.0.0.1", std::to_string(server_->Port()), "asked", "asked",
                                 "asked"};
  std::ofstream(folder / "ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(settings);
  std::ofstream(folder / "AUTOEXEC.IRC") << "/join #stay\n";
  RawClient bob(server_->Port());
  ASSERT_TRUE(bob.Register("bobasked"));
  ASSERT_TRUE(bob.Send("JOIN #stay"));
  ASSERT_TRUE(bob.WaitFor(" 366 "));
  const std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen", "HOME=" + top_.path,
                                             "XDG_RUNTIME_DIR=" + runtime.string()};
  Child zelko({ZELKO_BINARY}, folder.string(), environment);
  ASSERT_TRUE(bob.WaitFor(" JOIN ", 15s));

  LoopbackListener other;
  ASSERT_TRUE(other.Listening());
  Child second({ZELKO_BINARY, "irc://127.0.0.1:" + std::to_string(other.Port()) + "/#else"},
               folder.string(), environment);
  EXPECT_EQ(second.WaitForExit(10s), 0) << "the second start hands over and ends";
  EXPECT_EQ(other.Accept(2s), -1) << "the other server is reached only after a Yes";

  zelko.Signal(SIGTERM);
  const std::optional<std::string> quit = bob.WaitFor(" QUIT ", 15s);
  ASSERT_TRUE(quit);
  EXPECT_NE(quit->find("Bye everybody!!!"), std::string::npos) << *quit;
  EXPECT_EQ(zelko.WaitForExit(15s), 0);
  EXPECT_EQ(other.Accept(0ms), -1);
}

}  // namespace
}  // namespace zelko
