#include "platform/tcp_socket.h"

#include "platform/error_text.h"
#include "platform/tls_transport.h"

#include "platform/socket_address.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

#include <cstring>
#include <vector>

namespace zelko {

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
};

bool IsDigitsAndDots(std::string_view host) {
  for (char c : host) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  return true;
}

// A dotted IPv4 text in any of the classic forms a.b.c.d, a.b.c, a.b and a
// (so "127.1" is 127.0.0.1); nothing when it is malformed.
std::vector<Address> DottedAddress(const std::string& host, std::uint16_t port) {
  Address a;
  auto* in = reinterpret_cast<sockaddr_in*>(&a.storage);
  if (inet_aton(host.c_str(), &in->sin_addr) == 0) return {};
  in->sin_family = AF_INET;
  in->sin_port = htons(port);
  a.length = sizeof(sockaddr_in);
  a.family = AF_INET;
  return {a};
}

// Every stream address of the name, in the resolver's order. False when the
// name is not known; `reason` then says why.
bool ResolveName(const std::string& host, std::uint16_t port, std::vector<Address>& out,
                 std::string& reason) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    reason = rc == EAI_NONAME || rc == EAI_NODATA ? "name not found"
             : rc == EAI_SYSTEM                   ? ErrorText(errno)
                                                  : ErrorText(gai_strerror(rc));
    return false;
  }
  for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
    if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address a;
    std::memcpy(&a.storage, ai->ai_addr, ai->ai_addrlen);
    a.length = ai->ai_addrlen;
    a.family = ai->ai_family;
    out.push_back(a);
  }
  freeaddrinfo(list);
  return !out.empty();
}

int MillisecondsUntil(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for a non-blocking connect to finish; 0 when it succeeded, else the
// error (ETIMEDOUT when the time ran out).
int AwaitConnect(int fd, SteadyClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return ETIMEDOUT;
    if (ready < 0) return errno;
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
  }
}

enum class Attempt { Connected, NoSocket, NoFamily, NoOptions, Refused };

// One address: a new socket, non-blocking from the start so that the connect
// can be bounded. The socket of a failed attempt is closed here; `error` is
// the reason of a refused one.
Attempt TryAddress(const Address& a, SteadyClock::time_point deadline, int& fdOut, int& error) {
  const int fd = ::socket(a.family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const bool unusable = errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT;
    return unusable ? Attempt::NoFamily : Attempt::NoSocket;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    ::close(fd);
    return Attempt::NoOptions;
  }
  const int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length);
  error = rc == 0 ? 0 : errno;
  if (rc != 0 && (errno == EINPROGRESS || errno == EINTR)) error = AwaitConnect(fd, deadline);
  if (error == 0) {
    fdOut = fd;
    return Attempt::Connected;
  }
  ::close(fd);
  return Attempt::Refused;
}

}  // namespace

TcpTransport::~TcpTransport() {
  if (fd_ >= 0) ::close(fd_);
}

ReadResult TcpTransport::Read(char* buffer, std::size_t capacity) {
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, capacity, 0);
    if (n > 0) return {ReadStatus::Data, static_cast<std::size_t>(n)};
    if (n == 0) return {ReadStatus::Closed, 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadStatus::WouldBlock, 0};
    return {ReadStatus::Failed, 0};
  }
}

WriteResult TcpTransport::Write(std::string_view bytes) {
  if (bytes.empty()) return {};
  for (;;) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) return {false, static_cast<std::size_t>(n)};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {false, 0};
    return {true, 0};
  }
}

std::string TcpTransport::LocalAddress() const { return LocalAddressText(fd_); }

std::unique_ptr<Transport> TcpConnector::Connect(const ConnectRequest& request,
                                                 ConnectFailure& failure) {
  const std::string& host = request.host;
  std::vector<Address> addresses;
  std::string reason;
  if (IsDigitsAndDots(host)) {
    addresses = DottedAddress(host, request.port);
    if (addresses.empty()) {
      failure = {ConnectError::CannotConnect, "not a valid address"};
      return nullptr;
    }
  } else if (!ResolveName(host, request.port, addresses, reason)) {
    failure = {ConnectError::HostNotFound, reason};
    return nullptr;
  }
  const auto deadline = SteadyClock::now() + timeout_;
  bool madeSocket = false;
  bool socketFailed = false;
  bool optionsFailed = false;
  int lastError = ETIMEDOUT;
  for (const Address& a : addresses) {
    if (SteadyClock::now() >= deadline) break;
    int fd = -1;
    switch (TryAddress(a, deadline, fd, lastError)) {
      case Attempt::Connected:
        failure = {};
        if (!request.tls) return std::make_unique<TcpTransport>(fd);
        return StartTls(fd, request, deadline, failure);
      case Attempt::NoSocket: socketFailed = true; break;
      case Attempt::NoFamily: break;
      case Attempt::NoOptions:
        madeSocket = true;
        optionsFailed = true;
        break;
      case Attempt::Refused: madeSocket = true; break;
    }
  }
  if (!madeSocket) {
    failure = socketFailed
                  ? ConnectFailure{ConnectError::CannotCreateSocket, "cannot create a socket"}
                  : ConnectFailure{ConnectError::CannotConnect, "no usable address"};
  } else if (optionsFailed) {
    failure = {ConnectError::CannotSetOptions, "cannot make the socket non-blocking"};
  } else {
    failure = {ConnectError::CannotConnect,
               lastError == ETIMEDOUT ? std::string("timed out") : ErrorText(lastError)};
  }
  return nullptr;
}

}  // namespace zelko
