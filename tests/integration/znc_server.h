// A private ZNC for the integration tests: one user with two networks, both
// on the same IRC server, its configuration written into a fresh temporary
// directory (a loopback listener on a free port, no throttle between the
// two connections to one host). ZNC will not run as root: it runs as
// nobody, in the foreground, our child, stopped by its PID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/child_process.h"

namespace zelko {

class ZncServer {
 public:
  static constexpr const char* kUser = "user";
  static constexpr const char* kPassword = "pass";

  // Networks net1 and net2 of the user, with those nicks, both to the IRC
  // server on `ircPort`.
  ZncServer(std::uint16_t ircPort, const std::string& nick1, const std::string& nick2);
  ~ZncServer();
  ZncServer(const ZncServer&) = delete;
  ZncServer& operator=(const ZncServer&) = delete;

  bool Running() const { return problem_.empty(); }
  const std::string& Problem() const { return problem_; }
  std::uint16_t Port() const { return port_; }
  std::string Log() const;

 private:
  std::string directory_;
  std::uint16_t port_ = 0;
  std::unique_ptr<Child> znc_;
  std::string problem_;
};

}  // namespace zelko
