#include "tests/integration/proxy_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/loopback_listener.h"

namespace zelko {

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The password's crypt(3) form, made by the openssl command.
std::string PasswordHash(const std::string& password) {
  const std::string command = "openssl passwd -6 -salt zelkotst '" + password + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  char line[256] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  std::string hash = read ? line : "";
  while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
  return hash;
}

}  // namespace

ProxyServer::ProxyServer(Kind kind) : kind_(kind) {
  if (kind == Kind::Socks5WithPassword && !WriteAccounts()) return;
  // A port taken between the look and the bind ends the proxy: try another.
  for (int attempt = 0; attempt < 3 && !child_; ++attempt) Launch();
  if (!child_ && problem_.empty()) problem_ = "the proxy did not start: " + Log();
}

bool ProxyServer::WriteAccounts() {
  const std::string hash = PasswordHash(kPassword);
  if (hash.empty()) {
    problem_ = "no password hash from openssl";
    return false;
  }
  std::ofstream(folder_.path + "/passwd")
      << Read("/etc/passwd") << kUser << ":x:65534:65534::/nonexistent:/usr/sbin/nologin\n";
  std::ofstream(folder_.path + "/shadow")
      << Read("/etc/shadow") << kUser << ":" << hash << ":19000:0:99999:7:::\n";
  return true;
}

std::string ProxyServer::WriteDanteConfig(bool password) {
  const std::string path = folder_.path + "/danted.conf";
  std::ofstream(path) << "logoutput: stderr\n"
                      << "internal: 127.0.0.1 port = " << port_ << "\n"
                      << "external: lo\n"
                      << "clientmethod: none\n"
                      << "socksmethod: " << (password ? "username" : "none") << "\n"
                      << "user.privileged: root\n"
                      << "user.unprivileged: nobody\n"
                      << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
                      << "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";
  return path;
}

std::string ProxyServer::WriteTinyproxyConfig() {
  const std::string path = folder_.path + "/tinyproxy.conf";
  std::ofstream(path) << "Port " << port_ << "\nListen 127.0.0.1\nAllow 127.0.0.1\n"
                      << "Timeout 600\nMaxClients 20\nLogLevel Info\n";
  return path;
}

bool ProxyServer::Launch() {
  port_ = FreeLoopbackPort();
  std::vector<std::string> argv;
  const std::string pidFile = folder_.path + "/proxy.pid";
  switch (kind_) {
    case Kind::Socks5: argv = {"danted", "-f", WriteDanteConfig(false), "-p", pidFile}; break;
    case Kind::Socks5WithPassword:
      // The copies are seen in place of the machine's account files, by
      // dante alone.
      argv = {"unshare",
              "-m",
              "sh",
              "-c",
              "mount --bind \"$0/passwd\" /etc/passwd && mount --bind \"$0/shadow\" /etc/shadow "
              "&& exec danted -f \"$0/danted.conf\" -p \"$0/proxy.pid\"",
              folder_.path};
      WriteDanteConfig(true);
      break;
    case Kind::HttpConnect: argv = {"tinyproxy", "-d", "-c", WriteTinyproxyConfig()}; break;
  }
  const int log = ::open((folder_.path + "/proxy.log").c_str(),
                         O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  auto child = std::make_unique<Child>(argv, folder_.path, std::vector<std::string>{}, log, log);
  if (log >= 0) ::close(log);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (child->WaitForExit(std::chrono::milliseconds(1))) return false;  // it ended
    if (LoopbackAccepts(port_)) {
      child_ = std::move(child);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string ProxyServer::Setting() const {
  const std::string address = "127.0.0.1:" + std::to_string(port_);
  switch (kind_) {
    case Kind::Socks5: return "socks5://" + address;
    case Kind::Socks5WithPassword:
      return "socks5://" + std::string(kUser) + ":" + kPassword + "@" + address;
    case Kind::HttpConnect: return "http://" + address;
  }
  return {};
}

std::string ProxyServer::Log() const { return Read(folder_.path + "/proxy.log"); }

}  // namespace zelko
