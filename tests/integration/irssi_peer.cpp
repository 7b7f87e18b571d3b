#include "tests/integration/irssi_peer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zelko {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sends SIGTERM, then SIGKILL if it has not gone within a second.
void StopProcess(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::kill(pid, 0) != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
}

}  // namespace

IrssiPeer::IrssiPeer(std::string nick, std::uint16_t serverPort) : nick_(std::move(nick)) {
  if (::access(kIrssi, X_OK) != 0 || ::access(kTmux, X_OK) != 0) {
    problem_ = "irssi or tmux is missing: install Debian's irssi and tmux";
    return;
  }
  if (directory_.empty()) {
    problem_ = "cannot make a temporary directory";
    return;
  }
  socket_ = directory_ + "/tmux.sock";
  std::filesystem::create_directories(Downloads());
  std::filesystem::create_directories(Outbox());
  std::filesystem::create_directories(directory_ + "/logs");
  if (!WriteConfig(serverPort)) {
    problem_ = "cannot write the configuration";
    return;
  }
  const std::string command = std::string(kIrssi) + " --home=" + directory_ +
                              "/home --config=" + directory_ + "/home/config";
  if (Tmux({"new-session", "-d", "-s", "peer", "-x", "200", "-y", "50", command}) != 0) {
    problem_ = "tmux could not start irssi";
    return;
  }
  std::string pids;
  Tmux({"display-message", "-p", "-t", "peer", "#{pid} #{pane_pid}"}, &pids);
  std::istringstream(pids) >> tmuxPid_ >> irssiPid_;
  if (!WaitFor([&] { return Screen().find("End of MOTD") != std::string::npos; },
               std::chrono::seconds(15))) {
    problem_ = "irssi did not connect:\n" + Screen();
  }
}

IrssiPeer::~IrssiPeer() {
  StopProcess(irssiPid_);
  StopProcess(tmuxPid_);
}

bool IrssiPeer::WriteConfig(std::uint16_t serverPort) {
  std::filesystem::create_directories(directory_ + "/home");
  std::ofstream conf(directory_ + "/home/config");
  conf << "servers = ( { address = \"127.0.0.1\"; chatnet = \"test\"; port = \"" << serverPort
       << "\"; autoconnect = \"yes\"; } );\n"
       << "chatnets = { test = { type = \"IRC\"; }; };\n"
       << "settings = {\n"
       << "  core = { real_name = \"Peer\"; user_name = \"" << nick_ << "\"; nick = \"" << nick_
       << "\"; };\n"
       << "  \"fe-common/core\" = { autolog = \"yes\"; autolog_path = \"" << directory_
       << "/logs/$0.log\"; autolog_level = \"all\"; };\n"
       << "  \"irc/dcc\" = { dcc_download_path = \"" << Downloads()
       << "\"; dcc_autoget = \"no\"; dcc_autoresume = \"no\"; dcc_autorename = \"no\"; };\n"
       << "};\n";
  return static_cast<bool>(conf.flush());
}

int IrssiPeer::Tmux(const std::vector<std::string>& args, std::string* output) const {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only what is read goes to the pipe: the tmux server that new-session
    // leaves behind must not hold it open.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(output ? pipeFds[1] : null, STDOUT_FILENO);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    std::vector<char*> argv;
    std::vector<std::string> all = {"tmux", "-S", socket_};
    all.insert(all.end(), args.begin(), args.end());
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(kTmux, argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void IrssiPeer::Type(std::string_view line) {
  Tmux({"send-keys", "-t", "peer", "-l", std::string(line)});
  Tmux({"send-keys", "-t", "peer", "Enter"});
}

std::string IrssiPeer::Screen() const {
  std::string text;
  Tmux({"capture-pane", "-p", "-J", "-t", "peer", "-S", "-2000"}, &text);
  return text;
}

std::size_t IrssiPeer::Count(std::string_view text) const {
  const std::string screen = Screen();
  std::size_t count = 0;
  for (std::size_t at = screen.find(text); at != std::string::npos;
       at = screen.find(text, at + 1)) {
    ++count;
  }
  return count;
}

std::string IrssiPeer::Log(std::string_view target) const {
  return ReadAll(directory_ + "/logs/" + std::string(target) + ".log");
}

bool IrssiPeer::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace zelko
