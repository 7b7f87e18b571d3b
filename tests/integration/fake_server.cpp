#include "tests/integration/fake_server.h"

#include <chrono>

namespace zelko {

FakeServer::FakeServer(Script script) {
  if (!listener_.Listening()) return;
  thread_ = std::thread([this, script = std::move(script)] {
    const int fd = listener_.Accept(std::chrono::seconds(20));  // -1: nobody came
    if (fd < 0) return;
    RawClient client(RawClient::Adopt{fd});
    script(client);
  });
}

FakeServer::~FakeServer() { Join(); }

void FakeServer::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace zelko
