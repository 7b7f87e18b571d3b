#include "tests/integration/openssl_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/integration/ngircd_server.h"

namespace zelko {

OpensslServer::OpensslServer(const std::string& certificate, const std::string& key,
                             std::vector<std::string> extra) {
  // A port taken between the look and the bind makes s_server end: try another.
  for (int attempt = 0; attempt < 3 && !child_; ++attempt) {
    port_ = FreeLoopbackPort();
    std::vector<std::string> argv = {
        "openssl", "s_server",  "-accept", "127.0.0.1:" + std::to_string(port_),
        "-cert",   certificate, "-key",    key,
        "-rev",    "-quiet"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    auto child = std::make_unique<Child>(argv, "", std::vector<std::string>{}, -1, -1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (child->WaitForExit(std::chrono::milliseconds(1))) break;  // it ended
      if (LoopbackAccepts(port_)) {
        child_ = std::move(child);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
}

}  // namespace zelko
