// Debian's proxies for the integration tests, each started as our child on
// 127.0.0.1 on a free port with a configuration the test writes, and
// stopped by its PID: dante (SOCKS5, without a login or with a user name
// and password) and tinyproxy (HTTP CONNECT). dante checks a user name and
// password against the system's accounts: it runs in a mount namespace of
// its own that sees a copy of the account files with one test account
// added, so that nothing of the machine changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace zelko {

class ProxyServer {
 public:
  enum class Kind { Socks5, Socks5WithPassword, HttpConnect };
  static constexpr const char* kUser = "zproxy";
  static constexpr const char* kPassword = "sesame42";

  explicit ProxyServer(Kind kind);
  bool Running() const { return child_ != nullptr; }
  const std::string& Problem() const { return problem_; }
  std::uint16_t Port() const { return port_; }
  // The `proxy` setting that reaches it (with the test account's login).
  std::string Setting() const;
  // What it wrote to its log, for failure messages.
  std::string Log() const;

 private:
  bool Launch();
  std::string WriteDanteConfig(bool password);
  std::string WriteTinyproxyConfig();
  bool WriteAccounts();

  Kind kind_;
  TempDir folder_{"zelko-proxy"};
  std::uint16_t port_ = 0;
  std::unique_ptr<Child> child_;
  std::string problem_;
};

}  // namespace zelko
