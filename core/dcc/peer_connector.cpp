/*
 * Runs one connection attempt at a time as a small state machine. Listen or Connect drops whatever
 * was there, starts the new attempt and sets its deadline; repeated Poll calls then move it to
 * Connected, Failed or TimedOut. A finished stream stays in stream_ until the caller takes it or
 * the next Close.
 */
#include "core/dcc/peer_connector.h"

namespace zelko {

bool DccPeerConnector::Listen(const std::string& address, PortRange ports, Clock::TimePoint now,
                              std::string& error) {
  Close();
  listener_ = TcpListener::Open(address, ports, error);
  if (!listener_) return false;
  // The range may hold several ports, so the one in use is read back for the offer.
  port_ = listener_->Port();
  deadline_ = now + kDccListenTimeout;
  state_ = State::Listening;
  return true;
}

bool DccPeerConnector::Connect(const std::string& address, std::uint16_t port, Clock::TimePoint now,
                               std::string& error) {
  Close();
  connecting_ = PendingConnect::Start(address, port, error);
  if (!connecting_) return false;
  port_ = port;
  peer_ = address;
  deadline_ = now + kDccConnectTimeout;
  state_ = State::Connecting;
  return true;
}

DccPeerConnector::State DccPeerConnector::Poll(Clock::TimePoint now) {
  if (state_ == State::Listening) {
    // Accept comes before the deadline check, so a peer already there when the 120 seconds run out
    // is still taken.
    if ((stream_ = listener_->Accept(peer_))) {
      listener_.reset();  // the first peer is the one; nobody else gets in
      state_ = State::Connected;
    } else if (now >= deadline_) {
      listener_.reset();
      state_ = State::TimedOut;
    }
  } else if (state_ == State::Connecting) {
    switch (connecting_->Poll()) {
      case PendingConnect::State::Connected:
        stream_ = connecting_->Take();
        connecting_.reset();
        state_ = State::Connected;
        break;
      case PendingConnect::State::Failed:
        error_ = connecting_->Error();
        connecting_.reset();
        state_ = State::Failed;
        break;
      case PendingConnect::State::InProgress:
        if (now >= deadline_) {
          connecting_.reset();
          state_ = State::TimedOut;
        }
        break;
    }
  }
  return state_;
}

// The port, peer address and error text keep their last values.
void DccPeerConnector::Close() {
  listener_.reset();
  connecting_.reset();
  stream_.reset();
  state_ = State::Idle;
}

}  // namespace zelko
