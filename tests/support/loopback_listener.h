// A listening TCP socket on loopback (127.0.0.1, or ::1) on a port the
// system chooses, for the servers and peers of tests and benchmarks. The one
// way they listen.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace zelko {

class LoopbackListener {
 public:
  enum class Family { V4, V6 };

  explicit LoopbackListener(int backlog = 4, Family family = Family::V4) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == Family::V4) {
      auto& v4 = reinterpret_cast<sockaddr_in&>(address);
      v4.sin_family = AF_INET;
      v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof v4;
    } else {
      auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
      v6.sin6_family = AF_INET6;
      v6.sin6_addr = in6addr_loopback;
      length = sizeof v6;
    }
    fd_ = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (fd_ < 0 || ::bind(fd_, raw, length) != 0 || ::listen(fd_, backlog) != 0 ||
        ::getsockname(fd_, raw, &length) != 0) {
      Close();
      return;
    }
    port_ = ntohs(family == Family::V4 ? reinterpret_cast<sockaddr_in&>(address).sin_port
                                       : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
  }
  ~LoopbackListener() { Close(); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  bool Listening() const { return fd_ >= 0; }
  std::uint16_t Port() const { return port_; }
  // The next connection (a blocking socket), or -1 when none came in `wait`.
  int Accept(std::chrono::milliseconds wait) const {
    if (fd_ < 0) return -1;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return -1;
    return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// Something on 127.0.0.1 accepts connections on `port`: a server the test
// started is up.
inline bool LoopbackAccepts(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// A port on 127.0.0.1 that nothing listened on a moment ago, for a server
// that binds it itself (it may be taken meanwhile: such a server retries).
inline std::uint16_t FreeLoopbackPort() {
  const LoopbackListener probe(1);
  return probe.Port();
}

// `count` ports free now and unlike each other: the probes are held open
// together, so the system cannot hand out one port twice.
inline std::vector<std::uint16_t> FreeLoopbackPorts(std::size_t count) {
  std::vector<std::unique_ptr<LoopbackListener>> probes;
  std::vector<std::uint16_t> ports;
  for (std::size_t k = 0; k < count; ++k) {
    probes.push_back(std::make_unique<LoopbackListener>(1));
    ports.push_back(probes.back()->Port());
  }
  return ports;
}

}  // namespace zelko
