#include "tests/support/scripted_transport.h"

namespace zelko {

std::unique_ptr<Transport> ScriptedConnector::Connect(const ConnectRequest& request,
                                                      ConnectFailure& failure) {
  return memory_.Connect(request, failure);
}

bool ScriptedConnector::ServerSendsRaw(std::string_view bytes) {
  MemoryPeer* peer = Peer();
  if (!peer || peer->closed || peer->destroyed) return false;
  if (!bytes.empty()) peer->incoming.emplace_back(bytes);
  return true;
}

bool ScriptedConnector::ServerSends(std::string_view line) {
  return ServerSendsRaw(std::string(line) + "\r\n");
}

void ScriptedConnector::ServerCloses() {
  if (MemoryPeer* peer = Peer()) peer->closed = true;
}

void ScriptedConnector::ServerFails() {
  if (MemoryPeer* peer = Peer()) peer->failRead = true;
}

bool ScriptedConnector::Unread() const {
  const MemoryPeer* peer = Peer();
  return peer && !peer->destroyed && !peer->incoming.empty();
}

std::vector<std::string> ScriptedConnector::Written() const {
  const MemoryPeer* peer = Peer();
  return peer ? peer->Lines() : std::vector<std::string>();
}

}  // namespace zelko
