#include "platform/tcp_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/socket_address.h"
#include "platform/tcp_attempt.h"

namespace zelko {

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

bool ReadableNow(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return ::poll(&ready, 1, 0) != 0;
}

std::unique_ptr<ConnectAttempt> TcpConnector::Start(const ConnectRequest& request) {
  return StartTcpAttempt(request, resolve_, timeout_);
}

std::unique_ptr<Transport> TcpConnector::Connect(const ConnectRequest& request,
                                                 ConnectFailure& failure) {
  const std::unique_ptr<ConnectAttempt> attempt = Start(request);
  for (;;) {
    switch (attempt->Poll()) {
      case ConnectAttempt::State::Working:
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        break;
      case ConnectAttempt::State::Connected: failure = {}; return attempt->TakeStream();
      case ConnectAttempt::State::Failed: failure = attempt->Failure(); return nullptr;
    }
  }
}

}  // namespace zelko
