// How a DCC connection comes about: this side listens and takes the first
// peer that connects (the listener closes then), or it connects to the peer.
// Neither ever blocks; an unanswered listener or a connect that hangs gives
// up after its time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/dcc_socket.h"
#include "platform/transport.h"

namespace zelko {

inline constexpr std::chrono::seconds kDccListenTimeout{120};
inline constexpr std::chrono::seconds kDccConnectTimeout{30};

class DccPeerConnector {
 public:
  enum class State { Idle, Listening, Connecting, Connected, Failed, TimedOut };

  // False, with `error`, when it cannot start.
  bool Listen(const std::string& address, PortRange ports, Clock::TimePoint now,
              std::string& error);
  bool Connect(const std::string& address, std::uint16_t port, Clock::TimePoint now,
               std::string& error);
  // Moves on without waiting: Connected once a peer is there.
  State Poll(Clock::TimePoint now);
  // The connected stream (once, after Connected).
  std::unique_ptr<Transport> TakeStream() { return std::move(stream_); }
  void Close();

  State Current() const { return state_; }
  std::uint16_t Port() const { return port_; }
  const std::string& Error() const { return error_; }
  const std::string& PeerAddress() const { return peer_; }

 private:
  State state_ = State::Idle;
  std::unique_ptr<TcpListener> listener_;
  std::unique_ptr<PendingConnect> connecting_;
  std::unique_ptr<Transport> stream_;
  Clock::TimePoint deadline_{};
  std::uint16_t port_ = 0;
  std::string error_;
  std::string peer_;
};

}  // namespace zelko
