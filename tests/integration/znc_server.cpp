#include "tests/integration/znc_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/loopback_listener.h"

namespace zelko {

namespace {

bool Accepting(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// The folder and everything in it made the user's who runs ZNC.
bool GiveTo(const std::string& directory, const passwd& user) {
  std::error_code error;
  if (::chown(directory.c_str(), user.pw_uid, user.pw_gid) != 0) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory, error)) {
    if (::chown(entry.path().c_str(), user.pw_uid, user.pw_gid) != 0) return false;
  }
  return !error;
}

}  // namespace

ZncServer::ZncServer(std::uint16_t ircPort, const std::string& nick1, const std::string& nick2) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zelko-znc-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    problem_ = "cannot make a temporary directory";
    return;
  }
  directory_ = pattern;
  port_ = FreeLoopbackPort();
  std::filesystem::create_directories(directory_ + "/configs");
  {
    std::ofstream c(directory_ + "/configs/znc.conf");
    c << "Version = 1.8.2\nServerThrottle = 0\n"
      << "<Listener listener>\n  Host = 127.0.0.1\n  Port = " << port_
      << "\n  IPv4 = true\n  IPv6 = false\n  SSL = false\n</Listener>\n"
      << "<User " << kUser << ">\n  <Pass password>\n    Method = plain\n    Hash = " << kPassword
      << "\n  </Pass>\n  Nick = " << nick1 << "\n  AltNick = " << nick1
      << "_\n  Ident = zk\n  RealName = Zelko Tester\n  Buffer = 50\n";
    for (const auto& [network, nick] : {std::pair{"net1", nick1}, std::pair{"net2", nick2}}) {
      c << "  <Network " << network << ">\n    Nick = " << nick << "\n    Server = 127.0.0.1 "
        << ircPort << "\n  </Network>\n";
    }
    c << "</User>\n";
    if (!c) {
      problem_ = "cannot write the configuration";
      return;
    }
  }
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody || (::geteuid() == 0 && !GiveTo(directory_, *nobody))) {
    problem_ = "cannot give the folder to nobody";
    return;
  }
  const int log = ::open((directory_ + "/znc.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  std::vector<std::string> argv{"/usr/bin/znc", "-d", directory_, "-f"};
  if (::geteuid() == 0) {
    // As root it warns and waits before starting.
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid", "nobody", "--regid", "nogroup", "--clear-groups"});
  }
  znc_ = std::make_unique<Child>(argv, directory_, std::vector<std::string>{}, log, log);
  if (log >= 0) ::close(log);
  for (int k = 0; k < 200; ++k) {
    if (Accepting(port_)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  problem_ = "znc did not start:\n" + Log();
}

ZncServer::~ZncServer() {
  znc_.reset();
  std::error_code ignored;
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

std::string ZncServer::Log() const {
  std::ifstream file(directory_ + "/znc.out");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace zelko
