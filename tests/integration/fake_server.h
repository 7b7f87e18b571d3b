// A misbehaving server for the fault tests: it listens on a free loopback
// port, accepts one connection in its own thread and runs the test's script
// on it (the script's end closes the connection).
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "tests/integration/raw_client.h"
#include "tests/support/loopback_listener.h"

namespace zelko {

class FakeServer {
 public:
  using Script = std::function<void(RawClient& client)>;

  explicit FakeServer(Script script);
  ~FakeServer();  // waits for the script
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  std::uint16_t Port() const { return listener_.Port(); }
  // Waits until the script has run (and the connection is closed).
  void Join();

 private:
  LoopbackListener listener_;
  std::thread thread_;
};

}  // namespace zelko
