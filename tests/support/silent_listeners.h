// Loopback peers that never answer, for the connection attempts that must
// not hold anything up: a listener whose queue of pending connections is
// full (a new connect is never answered), and a listener that completes the
// TCP handshake but never says a word (a TLS handshake to it hangs).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "tests/support/loopback_listener.h"

namespace zelko {

class FullListener {
 public:
  FullListener() {
    if (!listener_.Listening()) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(listener_.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Fillers until one is left unanswered: the queue is full then.
    for (int i = 0; i < 16 && !full_; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) return;
      fillers_.push_back(fd);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      pollfd p{fd, POLLOUT, 0};
      full_ = ::poll(&p, 1, 200) == 0;
    }
  }
  ~FullListener() {
    for (int fd : fillers_) ::close(fd);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  // The queue is full: a connect to the port is never answered.
  bool Full() const { return full_; }
  std::uint16_t Port() const { return listener_.Port(); }

 private:
  LoopbackListener listener_{0};
  std::vector<int> fillers_;
  bool full_ = false;
};

// Accepted by the system's queue, never read from nor written to.
class MuteListener {
 public:
  bool Listening() const { return listener_.Listening(); }
  std::uint16_t Port() const { return listener_.Port(); }

 private:
  LoopbackListener listener_{16};
};

}  // namespace zelko
