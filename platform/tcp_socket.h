// The server connection over POSIX TCP sockets: names resolved by the
// system resolver (IPv6 and IPv4) off the deciding thread, each address
// tried in order, the connect (and a TLS handshake, platform/tls_transport.h)
// bounded by a time-out, never waited for (platform/tcp_attempt.h), and the
// stream non-blocking afterwards.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/name_resolver.h"
#include "platform/transport.h"

namespace zelko {

// One connected, non-blocking stream socket; closes it when destroyed.
class TcpTransport final : public Transport {
 public:
  explicit TcpTransport(int fd) : fd_(fd) {}
  ~TcpTransport() override;
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  ReadResult Read(char* buffer, std::size_t capacity) override;
  // Never raises SIGPIPE: a peer that has gone away is reported as failed.
  WriteResult Write(std::string_view bytes) override;
  std::string LocalAddress() const override;
  int Descriptor() const override { return fd_; }

 private:
  int fd_;
};

// Whether a read of `fd` would not block now: data, the peer's end or an
// error waits (a closed descriptor counts as one).
bool ReadableNow(int fd);

class TcpConnector final : public Connector {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{15000};
  // `timeout` bounds the whole attempt, over every address tried.
  explicit TcpConnector(std::chrono::milliseconds timeout = kDefaultTimeout,
                        ResolveFunction resolve = ResolveWithSystem)
      : timeout_(timeout), resolve_(std::move(resolve)) {}

  // A host of digits and dots is taken as an IPv4 address without a look-up
  // (a malformed one fails as CannotConnect); any other name is resolved.
  // With request.tls the stream is TLS over the connected socket.
  std::unique_ptr<ConnectAttempt> Start(const ConnectRequest& request) override;
  // Start, waited for: for tools and tests that have nothing else to do.
  std::unique_ptr<Transport> Connect(const ConnectRequest& request,
                                     ConnectFailure& failure) override;
  // How names are looked up from now on.
  void SetResolver(ResolveFunction resolve) { resolve_ = std::move(resolve); }

 private:
  std::chrono::milliseconds timeout_;
  ResolveFunction resolve_;
};

}  // namespace zelko
