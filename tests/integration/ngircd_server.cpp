#include "tests/integration/ngircd_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace zelko {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

bool Accepts(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in address = Loopback(port);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

NgircdServer::NgircdServer(std::string network)
    : NgircdServer(NgircdOptions{std::move(network), {}, {}, {}}) {}

NgircdServer::NgircdServer(NgircdOptions options) : options_(std::move(options)) {
  if (::access(kBinary, X_OK) != 0) {
    problem_ = std::string(kBinary) + " is missing: install Debian's ngircd";
    return;
  }
  if (directory_.empty()) {
    problem_ = "cannot make a temporary directory";
    return;
  }
  // The free port may be taken by someone else before the server binds it
  // (tests run in parallel): then the server ends, and another port is tried.
  for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) Launch();
}

void NgircdServer::Launch(bool samePort) {
  if (!samePort) {
    const std::vector<std::uint16_t> ports = FreeLoopbackPorts(2);
    port_ = ports[0];
    tlsPort_ = options_.tlsCertificate.empty() ? 0 : ports[1];
  }
  if (port_ == 0 || !WriteConfig()) {
    problem_ = "cannot write the configuration";
    return;
  }
  const std::string config = directory_ + "/ngircd.conf";
  const std::string log = directory_ + "/ngircd.log";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      ::dup2(out, STDOUT_FILENO);
      ::dup2(out, STDERR_FILENO);
    }
    ::execl(kBinary, "ngircd", "--nodaemon", "--config", config.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) {
    problem_ = "fork failed";
    return;
  }
  pid_ = pid;
  if (!WaitUntilAccepting()) {
    problem_ = "ngircd did not start:\n" + Log();
    Stop();
  } else {
    problem_.clear();
  }
}

NgircdServer::~NgircdServer() { Stop(); }

bool NgircdServer::WriteConfig() {
  std::ofstream conf(directory_ + "/ngircd.conf");
  std::filesystem::create_directory(directory_ + "/conf.d");
  conf << "[Global]\n"
       << "  Name = " << kName << "\n"
       << "  Info = Zelko integration tests\n"
       << "  AdminInfo1 = tests\n  AdminInfo2 = loopback\n  AdminEMail = tests@localhost\n"
       << "  Listen = 127.0.0.1\n"
       << "  Ports = " << port_ << "\n"
       << "  MotdPhrase = \"Welcome to the test server\"\n"
       << "  PidFile = " << directory_ << "/ngircd.pid\n"
       << (options_.network.empty() ? "" : "  Network = " + options_.network + "\n")
       << (options_.password.empty() ? "" : "  Password = " + options_.password + "\n")
       << "[Limits]\n"
       << "  MaxConnections = 0\n"
       << "  MaxConnectionsIP = 0\n"
       << "  MaxJoins = 0\n"
       << "  MaxPenaltyTime = 0\n"
       << "  PingTimeout = 120\n"
       << "  PongTimeout = 60\n"
       << "[Options]\n"
       << "  DNS = no\n"
       << "  Ident = no\n"
       << "  PAM = no\n"
       << "  IncludeDir = " << directory_ << "/conf.d\n"
       << "[Operator]\n"
       << "  Name = " << kOperName << "\n"
       << "  Password = " << kOperPassword << "\n";
  if (tlsPort_ != 0) {
    conf << "[SSL]\n"
         << "  CertFile = " << options_.tlsCertificate << "\n"
         << "  KeyFile = " << options_.tlsKey << "\n"
         << "  Ports = " << tlsPort_ << "\n";
  }
  return static_cast<bool>(conf.flush());
}

bool NgircdServer::WaitUntilAccepting() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;  // it ended on its own
      return false;
    }
    if (Accepts(port_) && (tlsPort_ == 0 || Accepts(tlsPort_))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool NgircdServer::Restart() {
  if (pid_ > 0 || directory_.empty()) return false;
  Launch(true);
  return pid_ > 0;
}

void NgircdServer::Pause() {
  if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0) paused_ = true;
}

void NgircdServer::Resume() {
  if (pid_ > 0 && ::kill(pid_, SIGCONT) == 0) paused_ = false;
}

void NgircdServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  if (paused_) ::kill(pid_, SIGCONT);  // a stopped process hears nothing else
  paused_ = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

std::string NgircdServer::Log() const {
  std::ifstream log(directory_ + "/ngircd.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

}  // namespace zelko
