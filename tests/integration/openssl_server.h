// A TLS peer for the transport tests: Debian's `openssl s_server` on a free
// loopback port with the certificate given, answering each line with the
// line reversed (-rev), started as our child and stopped by its PID.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace zelko {

class OpensslServer {
 public:
  // `extra`: more s_server options (-Verify 1 -CAfile ..., -servername ...).
  OpensslServer(const std::string& certificate, const std::string& key,
                std::vector<std::string> extra = {});
  bool Running() const { return child_ != nullptr; }
  std::uint16_t Port() const { return port_; }

 private:
  std::uint16_t port_ = 0;
  std::unique_ptr<Child> child_;
};

}  // namespace zelko
