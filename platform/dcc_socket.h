// The sockets of DCC: a listener on a port of a given range, and a connect
// that never blocks. Both hand over a connected non-blocking Transport.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/port_range.h"
#include "platform/transport.h"

namespace zelko {

class TcpListener {
 public:
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  // Listens on `address` (numeric IPv4 or IPv6 text) at the first free port
  // of `ports`. Nothing, and `error` set, when no port of the range is free
  // or the address is not one of this machine's.
  static std::unique_ptr<TcpListener> Open(const std::string& address, PortRange ports,
                                           std::string& error);
  std::uint16_t Port() const { return port_; }
  // A connection that has arrived, non-blocking, with the peer's address;
  // nothing when none is waiting. Never blocks.
  std::unique_ptr<Transport> Accept(std::string& peerAddress);

 private:
  TcpListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  int fd_;
  std::uint16_t port_;
};

class PendingConnect {
 public:
  enum class State { InProgress, Connected, Failed };
  ~PendingConnect();
  PendingConnect(const PendingConnect&) = delete;
  PendingConnect& operator=(const PendingConnect&) = delete;

  // Starts connecting to a numeric address; nothing, and `error` set, when
  // it cannot even start.
  static std::unique_ptr<PendingConnect> Start(const std::string& address, std::uint16_t port,
                                               std::string& error);
  // Looks without waiting; after Connected, Take hands over the stream. The
  // reason of a failure is in Error().
  State Poll();
  std::unique_ptr<Transport> Take();
  const std::string& Error() const { return error_; }

 private:
  explicit PendingConnect(int fd) : fd_(fd) {}
  int fd_;
  State state_ = State::InProgress;
  std::string error_;
};

}  // namespace zelko
