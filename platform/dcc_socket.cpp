#include "platform/dcc_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/socket_address.h"
#include "platform/tcp_socket.h"

namespace zelko {

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

void SetPort(SocketAddress& a, std::uint16_t port) {
  if (a.family == AF_INET) reinterpret_cast<sockaddr_in*>(&a.storage)->sin_port = htons(port);
  if (a.family == AF_INET6) reinterpret_cast<sockaddr_in6*>(&a.storage)->sin6_port = htons(port);
}

int StreamSocket(int family) {
  const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd >= 0) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // chat lines go at once
  }
  return fd;
}

}  // namespace

TcpListener::~TcpListener() { ::close(fd_); }

std::unique_ptr<TcpListener> TcpListener::Open(const std::string& address, PortRange ports,
                                               std::string& error) {
  std::optional<SocketAddress> a = NumericAddress(address, 0);
  if (!a) {
    error = "no address to listen on";
    return nullptr;
  }
  if (ports.first == 0 || ports.first > ports.last) {
    error = "no port to listen on";
    return nullptr;
  }
  int lastError = EADDRINUSE;
  for (std::uint32_t port = ports.first; port <= ports.last; ++port) {
    const int fd = StreamSocket(a->family);
    if (fd < 0) {
      error = ErrorText(errno);
      return nullptr;
    }
    // A port left in TIME_WAIT by the last transfer may be listened on again.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    SetPort(*a, static_cast<std::uint16_t>(port));
    // Another program may bind the same port at the same moment (the reuse
    // option lets both bind until one listens): then listening fails here,
    // and the next port is tried on a fresh socket.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a->storage), a->length) == 0 &&
        ::listen(fd, 4) == 0) {
      return std::unique_ptr<TcpListener>(new TcpListener(fd, static_cast<std::uint16_t>(port)));
    }
    lastError = errno;
    ::close(fd);
    if (lastError != EADDRINUSE && lastError != EACCES) break;
  }
  error = lastError == EADDRINUSE ? "every port of the range is in use" : ErrorText(lastError);
  return nullptr;
}

std::unique_ptr<Transport> TcpListener::Accept(std::string& peerAddress) {
  for (;;) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      peerAddress = PeerAddressText(fd);
      return std::make_unique<TcpTransport>(fd);
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    return nullptr;
  }
}

PendingConnect::~PendingConnect() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<PendingConnect> PendingConnect::Start(const std::string& address,
                                                      std::uint16_t port, std::string& error) {
  const std::optional<SocketAddress> a = NumericAddress(address, port);
  if (!a) {
    error = "not an address: " + address;
    return nullptr;
  }
  const int fd = StreamSocket(a->family);
  if (fd < 0) {
    error = ErrorText(errno);
    return nullptr;
  }
  std::unique_ptr<PendingConnect> pending(new PendingConnect(fd));
  int rc = 0;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&a->storage), a->length);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    pending->state_ = State::Connected;
  } else if (errno != EINPROGRESS) {
    pending->state_ = State::Failed;
    pending->error_ = ErrorText(errno);
  }
  return pending;
}

PendingConnect::State PendingConnect::Poll() {
  if (state_ != State::InProgress) return state_;
  pollfd p{fd_, POLLOUT, 0};
  if (::poll(&p, 1, 0) <= 0) return state_;
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  if (error == 0) {
    state_ = State::Connected;
  } else {
    state_ = State::Failed;
    error_ = ErrorText(error);
  }
  return state_;
}

std::unique_ptr<Transport> PendingConnect::Take() {
  if (state_ != State::Connected || fd_ < 0) return nullptr;
  auto transport = std::make_unique<TcpTransport>(fd_);
  fd_ = -1;
  return transport;
}

}  // namespace zelko
