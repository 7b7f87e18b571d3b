// A private ngircd for the integration tests: its configuration is written
// into a fresh temporary directory (127.0.0.1, a free port, an operator
// account, no per-address connection limit, no DNS, ident or PAM), it runs in
// the foreground as our child, and it is stopped by its PID.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "tests/support/loopback_listener.h"  // FreeLoopbackPort
#include "tests/support/temp_dir.h"

namespace zelko {

struct NgircdOptions {
  std::string network;         // announced as NETWORK= when given
  std::string tlsCertificate;  // with its key: a TLS port of its own as well
  std::string tlsKey;
  std::string password;  // a server password every client must give
};

class NgircdServer {
 public:
  static constexpr const char* kBinary = "/usr/sbin/ngircd";
  static constexpr const char* kName = "irc.zelko.test";
  static constexpr const char* kOperName = "boss";
  static constexpr const char* kOperPassword = "hunter2";

  // Starts the server and waits until its port accepts connections; with a
  // `network` name, its 005 lines announce NETWORK=.
  explicit NgircdServer(std::string network = "");
  explicit NgircdServer(NgircdOptions options);
  ~NgircdServer();
  NgircdServer(const NgircdServer&) = delete;
  NgircdServer& operator=(const NgircdServer&) = delete;

  // True once the server accepts connections; otherwise Problem() says why.
  bool Running() const { return pid_ > 0; }
  const std::string& Problem() const { return problem_; }
  std::uint16_t Port() const { return port_; }
  std::uint16_t TlsPort() const { return tlsPort_; }  // 0 without a certificate
  // Stops the server now (as a crash or shutdown in the middle of a session).
  void Stop();
  // Starts it again on the same port (after Stop); false when it did not come up.
  bool Restart();
  // SIGSTOP and SIGCONT: a server that stalls with its connections open.
  void Pause();
  void Resume();
  // What the server wrote to its log, for failure messages.
  std::string Log() const;

 private:
  void Launch(bool samePort = false);
  bool WriteConfig();
  bool WaitUntilAccepting();

  NgircdOptions options_;
  TempDir folder_{"zelko-ngircd"};
  std::string directory_ = folder_.path;
  std::uint16_t port_ = 0;
  std::uint16_t tlsPort_ = 0;
  pid_t pid_ = -1;
  bool paused_ = false;
  std::string problem_;
};

}  // namespace zelko
