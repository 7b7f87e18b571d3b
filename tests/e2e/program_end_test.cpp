// The real program (offscreen) against a private ngircd, ended by a signal
// as a logout, a closed terminal or Ctrl+C end it: the server passes on its
// farewell, the settings are written (with the nick the server accepted)
// and the logs end their sessions.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "core/core_context.h"
#include "core/settings/settings_file.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/openssl_server.h"
#include "tests/integration/raw_client.h"
#include "tests/integration/test_pki.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/silent_listeners.h"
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

// Peers a connection hangs at: one that never answers the connect, one
// that never answers the TLS handshake, and one whose certificate's
// authority is not trusted here (the certificate question is asked).
struct HangingPeers {
  explicit HangingPeers(const std::string& top)
      : pkiFolder(fs::path(top) / "pki"), made(fs::create_directories(pkiFolder)),
        pki(pkiFolder.string()), untrusted(pki.Good(), pki.KeyOf(pki.Good())) {}
  void Check() const {
    ASSERT_TRUE(pki.Made()) << pki.Problem();
    ASSERT_TRUE(full.Full());
    ASSERT_TRUE(mute.Listening());
    ASSERT_TRUE(untrusted.Running());
  }

  fs::path pkiFolder;
  bool made;
  TestPki pki;
  FullListener full;
  LoopbackListener mute;
  OpensslServer untrusted;
};

// SIGTERM, and the program's end waited for (a generous 5 s at most); the
// time it took is told.
std::optional<int> EndBySignal(Child& zelko, std::string_view state) {
  const auto signalled = std::chrono::steady_clock::now();
  zelko.Signal(SIGTERM);
  const std::optional<int> code = zelko.WaitForExit(5s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - signalled);
  std::cout << "[ time     ] " << state << ": ended " << took.count() << " ms after SIGTERM\n";
  return code;
}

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

// The first connection hangs (a server that never answers the connect or
// the TLS handshake) or waits for the person's answer about a certificate:
// a stop signal still ends the program at once. The time it took is told.
TEST(ProgramEndWhileConnectingTest, AStopSignalEndsTheProgramInEveryStateOfTheFirstConnection) {
  TempDir top;
  HangingPeers peers(top.path);
  ASSERT_NO_FATAL_FAILURE(peers.Check());
  const FullListener& full = peers.full;
  LoopbackListener& mute = peers.mute;
  const OpensslServer& untrusted = peers.untrusted;
  const struct {
    const char* state;
    std::string portText;
  } cases[] = {
      {"connect never answered", std::to_string(full.Port())},
      {"TLS handshake never answered", "+" + std::to_string(mute.Port())},
      {"certificate question open", "+" + std::to_string(untrusted.Port())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const fs::path folder = fs::path(top.path) / c.portText;
    fs::create_directories(folder);
    const SessionSettings settings{"127.0.0.1", c.portText, "hung", "hung", "hung"};
    std::ofstream(folder / "ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(settings);
    Child zelko({ZELKO_BINARY}, folder.string(),
                {"QT_QPA_PLATFORM=offscreen", "HOME=" + top.path, "SSL_CERT_FILE"});
    int peer = -1;
    if (c.portText == "+" + std::to_string(mute.Port())) {
      peer = mute.Accept(15s);  // the handshake has begun, and is never answered
      ASSERT_GE(peer, 0);
    } else {
      std::this_thread::sleep_for(2s);  // the program is up and its attempt under way
    }
    EXPECT_EQ(EndBySignal(zelko, c.state), 0);
    if (peer >= 0) ::close(peer);
  }
}

// Beside a connected network, further networks hang at connecting (a
// connect never answered, a TLS handshake never answered) or wait for the
// person's answer about a certificate: a stop signal still ends the program
// at once, the connected network's farewell said. The time it took is told.
TEST_F(ProgramEndTest, AStopSignalEndsEveryNetworkWhileOthersHang) {
  HangingPeers peers(top_.path);
  ASSERT_NO_FATAL_FAILURE(peers.Check());
  const FullListener& full = peers.full;
  LoopbackListener& mute = peers.mute;
  const OpensslServer& untrusted = peers.untrusted;
  const auto section = [](const std::string& name, const std::string& portText) {
    return "[network " + name + "]\nhost = 127.0.0.1\nport = " + portText + "\nautoconnect = yes\n";
  };
  const struct {
    const char* state;
    std::string config;
    bool handshakeBegun;  // the mute listener is reached, its handshake never answered
  } cases[] = {
      {"two networks hang",
       section("never", std::to_string(full.Port())) +
           section("mute", "+" + std::to_string(mute.Port())),
       true},
      {"certificate question open", section("asks", "+" + std::to_string(untrusted.Port())), false},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const std::string nick = "multi" + std::to_string(++run), channel = "#" + nick;
    const fs::path folder = fs::path(top_.path) / nick;
    fs::create_directories(folder);
    const SessionSettings settings{"127.0.0.1", std::to_string(server_->Port()), nick, nick, nick};
    std::ofstream(folder / "ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(settings);
    std::ofstream(folder / "AUTOEXEC.IRC") << "/join " << channel << "\n";
    std::ofstream(folder / "ZELKO.CFG") << c.config;
    RawClient bob(server_->Port());
    ASSERT_TRUE(bob.Register("bob" + nick));
    ASSERT_TRUE(bob.Send("JOIN " + channel));
    ASSERT_TRUE(bob.WaitFor(" 366 "));
    Child zelko({ZELKO_BINARY}, folder.string(),
                {"QT_QPA_PLATFORM=offscreen", "HOME=" + top_.path, "SSL_CERT_FILE"});
    ASSERT_TRUE(bob.WaitFor(" JOIN ", 15s));
    int peer = -1;
    if (c.handshakeBegun) {
      peer = mute.Accept(15s);
      ASSERT_GE(peer, 0);
    } else {
      std::this_thread::sleep_for(2s);  // the certificate's question is asked meanwhile
    }
    EXPECT_EQ(EndBySignal(zelko, c.state), 0);
    EXPECT_TRUE(bob.WaitFor(" QUIT ", 5s));
    if (peer >= 0) ::close(peer);
  }
}

}  // namespace
}  // namespace zelko
