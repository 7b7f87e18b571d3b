// The real program started as the desktop menu and a shell start it
// (offscreen), against a private ngircd: where it keeps its files, and that
// it prints no toolkit warning about a missing runtime folder.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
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
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ProgramStartTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<NgircdServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server_->Running()) << server_->Problem();
    ASSERT_TRUE(bob_.Register("bob"));
  }

  // Settings for `nick` and a start-up script joining `channel`, in `folder`.
  void WriteFiles(const fs::path& folder, const std::string& nick, const std::string& channel) {
    fs::create_directories(folder);
    SessionSettings settings{"127.0.0.1", std::to_string(server_->Port()), nick, nick, nick};
    std::ofstream(folder / "ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(settings);
    std::ofstream(folder / "AUTOEXEC.IRC") << "/join " << channel << "\n";
  }

  std::unique_ptr<Child> Start(const std::vector<std::string>& arguments, const fs::path& where,
                               std::vector<std::string> environment, int errorFd = 2) {
    std::vector<std::string> argv{ZELKO_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Put first: a platform the caller names comes later and wins.
    environment.insert(environment.begin(),
                       {"QT_QPA_PLATFORM=offscreen", "HOME=" + home_.string()});
    return std::make_unique<Child>(argv, where.string(), environment, -1, errorFd);
  }

  // A private runtime folder for the hand-over socket: its variable.
  static std::string PrivateRuntimeFolder(const fs::path& runtime) {
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    return "XDG_RUNTIME_DIR=" + runtime.string();
  }

  // True when bob, asking the server, finds `nick` in `channel`.
  bool SeenIn(const std::string& nick, const std::string& channel) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      bob_.Send("NAMES " + channel);
      const auto names = bob_.WaitFor(" 353 ", 1s);
      // The first to join is the channel's operator.
      if (names && (names->find(" :" + nick) != std::string::npos ||
                    names->find(" :@" + nick) != std::string::npos)) {
        return true;
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  static std::unique_ptr<NgircdServer> server_;
  TempDir top_;
  fs::path home_ = fs::path(top_.path) / "home";
  fs::path shell_ = fs::path(top_.path) / "shell";  // where a person runs it from
  RawClient bob_{server_->Port()};
};

std::unique_ptr<NgircdServer> ProgramStartTest::server_;

unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 01000;
}

TEST_F(ProgramStartTest, FromTheMenuTheFilesLiveInTheConfigFolder) {
  WriteFiles(shell_, "shelly", "#shell");
  // A first start: the folder is made private, then the first-start dialogs wait.
  const fs::path config = fs::path(top_.path) / "config";
  {
    auto zelko = Start({"--dir="}, shell_, {"XDG_CONFIG_HOME=" + config.string()});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(config / "zelko") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(ModeOf(config), 0700u);
    EXPECT_EQ(ModeOf(config / "zelko"), 0700u);
  }
  // Later starts read the settings there, not those of the current directory.
  WriteFiles(config / "zelko", "menu", "#menu");
  {
    auto zelko = Start({"--dir="}, shell_, {"XDG_CONFIG_HOME=" + config.string()});
    EXPECT_TRUE(SeenIn("menu", "#menu"));
  }
  // Without XDG_CONFIG_HOME: ~/.config/zelko.
  WriteFiles(home_ / ".config/zelko", "homey", "#home");
  {
    auto zelko = Start({"--dir="}, shell_, {"XDG_CONFIG_HOME"});
    EXPECT_TRUE(SeenIn("homey", "#home"));
  }
}

TEST_F(ProgramStartTest, FromAShellTheCurrentDirectoryWithoutRuntimeWarnings) {
  WriteFiles(shell_, "shelly", "#shell");
  const std::string errors = top_.File("stderr.txt");
  const int errorFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(errorFd, 0);
  {
    auto zelko = Start({}, shell_, {"XDG_RUNTIME_DIR"}, errorFd);
    EXPECT_TRUE(SeenIn("shelly", "#shell"));
  }
  ::close(errorFd);
  EXPECT_EQ(ReadBytes(errors).find("XDG_RUNTIME_DIR"), std::string::npos) << ReadBytes(errors);
}

TEST_F(ProgramStartTest, ALinkOpensInTheRunningProgramAndNoSecondClient) {
  const fs::path runtime = fs::path(top_.path) / "run";
  const std::string runtimeVariable = PrivateRuntimeFolder(runtime);
  // The saved server cannot be reached: the link's server is used instead.
  WriteFiles(shell_, "linky", "#first");
  SessionSettings unreachable{"127.0.0.1", "1", "linky", "linky", "linky"};
  std::ofstream(shell_ / "ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(unreachable);
  const std::string link = "irc://127.0.0.1:" + std::to_string(server_->Port());
  auto running = Start({link + "/#first"}, shell_, {runtimeVariable});
  ASSERT_TRUE(SeenIn("linky", "#first"));
  ASSERT_TRUE(fs::exists(runtime / "zelko.socket"));

  // A second client would stay and run; the hand-over ends at once.
  auto second = Start({link + "/linked,%23second"}, shell_, {runtimeVariable});
  EXPECT_EQ(second->WaitForExit(10s), 0) << "the second start hands over and ends";
  EXPECT_TRUE(SeenIn("linky", "#linked"));
  EXPECT_TRUE(SeenIn("linky", "#second"));
}

// The process listening on a Unix socket: the one that runs the client.
pid_t ListenerOf(const fs::path& socket) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  ucred peer{};
  socklen_t size = sizeof peer;
  const bool known = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
  ::close(fd);
  return known ? peer.pid : -1;
}

// A link the hand-over cannot carry (a line break, more than 1,024 bytes)
// is refused by the second start, which ends at once and says why; the
// client that runs is all there is.
TEST_F(ProgramStartTest, ALinkThatCannotBeHandedOverStartsNoSecondClient) {
  const fs::path runtime = fs::path(top_.path) / "run";
  const std::string runtimeVariable = PrivateRuntimeFolder(runtime);
  WriteFiles(shell_, "keepy", "#kept");
  auto running = Start({}, shell_, {runtimeVariable});
  ASSERT_TRUE(SeenIn("keepy", "#kept"));
  ASSERT_EQ(ListenerOf(runtime / "zelko.socket"), running->Pid());

  const std::string link = "irc://127.0.0.1:" + std::to_string(server_->Port()) + "/";
  std::string channels = "#c0";
  for (int k = 1; channels.size() <= 1024; ++k) channels += ",#c" + std::to_string(k);
  const struct {
    std::string link;
    const char* said;
  } cases[] = {
      {link + "#a\r\nJOIN #evil", "line break"},
      {link + channels, "longer than 1,024 bytes"},
  };
  for (const auto& c : cases) {
    const std::string errors = top_.File("refused.txt");
    const int errorFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errorFd, 0);
    auto second = Start({c.link}, shell_, {runtimeVariable}, errorFd);
    ::close(errorFd);
    EXPECT_EQ(second->WaitForExit(10s), 1) << c.said << ": no second client runs";
    EXPECT_NE(ReadBytes(errors).find(c.said), std::string::npos) << ReadBytes(errors);
    EXPECT_EQ(ListenerOf(runtime / "zelko.socket"), running->Pid());
  }
}

// Two starts with links at the same moment, no client running yet: one
// client runs, and the other start ends (its link handed over to it).
TEST_F(ProgramStartTest, TwoStartsAtTheSameMomentMakeOneClient) {
  const fs::path runtime = fs::path(top_.path) / "run";
  const std::string runtimeVariable = PrivateRuntimeFolder(runtime);
  WriteFiles(shell_, "twice", "#start");
  const std::string link = "irc://127.0.0.1:" + std::to_string(server_->Port());
  std::unique_ptr<Child> starts[] = {Start({link + "/#one"}, shell_, {runtimeVariable}),
                                     Start({link + "/#two"}, shell_, {runtimeVariable})};
  std::optional<int> ended;
  int stays = -1;
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    for (int k = 0; k < 2 && !ended; ++k) {
      if ((ended = starts[k]->WaitForExit(20ms))) stays = 1 - k;
    }
  }
  ASSERT_TRUE(ended) << "both starts run a client";
  ASSERT_GE(stays, 0);
  EXPECT_TRUE(SeenIn("twice", "#start"));
  EXPECT_FALSE(starts[stays]->WaitForExit(200ms)) << "the client that runs stays";
  EXPECT_EQ(ListenerOf(runtime / "zelko.socket"), starts[stays]->Pid());
  // Handed over (0), or refused when the client was still starting (1).
  EXPECT_TRUE(*ended == 0 || *ended == 1) << *ended;
  if (*ended == 0) {
    EXPECT_TRUE(SeenIn("twice", stays == 0 ? "#two" : "#one"));
  }
}

// A link opened as a browser opens it: through the installed menu entry's
// scheme handlers (gio, the desktop's launcher), into the config folder.
TEST_F(ProgramStartTest, AClickedLinkStartsTheClientFromItsMenuEntry) {
  const fs::path prefix = fs::path(top_.path) / "usr";
  ASSERT_EQ(RunCommand("cmake --install " ZELKO_BUILD_DIR " --prefix " + prefix.string() +
                       " >/dev/null 2>&1 && update-desktop-database " +
                       (prefix / "share/applications").string() + " && echo ok"),
            "ok");
  const fs::path config = fs::path(top_.path) / "config";
  SessionSettings unreachable{"127.0.0.1", "1", "clicky", "clicky", "clicky"};
  fs::create_directories(config / "zelko");
  std::ofstream(config / "zelko/ZELKO.INI", std::ios::binary) << EncodeSettingsRecord(unreachable);
  const fs::path runtime = fs::path(top_.path) / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  // The client outlives gio: it becomes our child to be stopped by its PID.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  fs::create_directories(shell_);
  const std::string link = "irc://127.0.0.1:" + std::to_string(server_->Port()) + "/clicked";
  Child gio({"gio", "open", link}, shell_.string(),
            {"PATH=" + (prefix / "bin").string() + ":/usr/bin:/bin",
             "XDG_DATA_DIRS=" + (prefix / "share").string(), "XDG_CONFIG_HOME=" + config.string(),
             "XDG_RUNTIME_DIR=" + runtime.string(), "QT_QPA_PLATFORM=offscreen",
             "HOME=" + home_.string()});
  EXPECT_EQ(gio.WaitForExit(10s), 0);
  EXPECT_TRUE(SeenIn("clicky", "#clicked"));
  const pid_t client = ListenerOf(runtime / "zelko.socket");
  ASSERT_GT(client, 0);
  ::kill(client, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (::waitpid(client, nullptr, WNOHANG) != client &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  if (::kill(client, 0) == 0) ::kill(client, SIGKILL), ::waitpid(client, nullptr, 0);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  // The link's server was for that run only.
  const auto kept = DecodeSettingsRecord(ReadBytes((config / "zelko/ZELKO.INI").string()));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->portText, "1");
}

// Under Wayland (Debian's weston, headless): the program starts, connects and
// runs its start-up script, with no complaint from the toolkit's plug-in.
TEST_F(ProgramStartTest, RunsUnderWayland) {
  const fs::path runtime = fs::path(top_.path) / "wayland";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const std::string runtimeVariable = "XDG_RUNTIME_DIR=" + runtime.string();
  Child weston({"weston", "--backend=headless-backend.so", "--socket=wayland-zelko", "--width=800",
                "--height=600", "--idle-time=0"},
               top_.path, {runtimeVariable}, -1, -1);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(runtime / "wayland-zelko") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(fs::exists(runtime / "wayland-zelko")) << "weston did not start";

  WriteFiles(shell_, "wayly", "#wayland");
  const std::string errors = top_.File("wayland-stderr.txt");
  const int errorFd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(errorFd, 0);
  {
    auto zelko = Start(
        {}, shell_, {runtimeVariable, "WAYLAND_DISPLAY=wayland-zelko", "QT_QPA_PLATFORM=wayland"},
        errorFd);
    EXPECT_TRUE(SeenIn("wayly", "#wayland")) << ReadBytes(errors);
  }
  ::close(errorFd);
  const std::string said = ReadBytes(errors);
  for (const char* complaint :
       {"Could not load", "Failed to create", "qt.qpa", "XDG_RUNTIME_DIR"}) {
    EXPECT_EQ(said.find(complaint), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace zelko
