// The server's end of a scripted connection, for tests and the replay tool:
// the script has the server send lines or raw bytes, close or fail, and sees
// everything the client wrote. Each connection attempt gets a fresh peer
// (MemoryPeer), or fails with the error queued first.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/transport.h"
#include "tests/support/memory_transport.h"

namespace zelko {

class ScriptedConnector final : public Connector {
 public:
  std::unique_ptr<Transport> Connect(const ConnectRequest& request,
                                     ConnectFailure& failure) override;
  std::unique_ptr<ConnectAttempt> Start(const ConnectRequest& request) override {
    return memory_.Start(request);
  }
  // The next attempts stay under way for this many polls each.
  void HoldAttempts(int polls) { memory_.heldPolls = polls; }

  // The peer of the latest successful attempt; nullptr before the first.
  MemoryPeer* Peer() const { return memory_.Last().get(); }
  // What the server sends on the latest connection; false when there is
  // none or the server has closed it.
  bool ServerSends(std::string_view line);      // the line, then CR LF
  bool ServerSendsRaw(std::string_view bytes);  // exactly these bytes
  void ServerCloses();                          // end of stream after what was sent
  void ServerFails();                           // the next read fails
  // Bytes sent by the server that the client has not read yet.
  bool Unread() const;
  // What the client wrote on the latest connection, line by line.
  std::vector<std::string> Written() const;

  // Errors the next attempts fail with, first first.
  std::deque<ConnectFailure>& Failures() { return memory_.failures; }
  const std::vector<ConnectRequest>& Requests() const { return memory_.requests; }
  const std::vector<std::pair<std::string, std::uint16_t>>& Attempts() const {
    return memory_.attempts;
  }

 private:
  MemoryConnector memory_;
};

}  // namespace zelko
