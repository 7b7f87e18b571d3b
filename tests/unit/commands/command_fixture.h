// A client context for the command interpreter's tests: windows and
// connections that do nothing, a hand-moved clock, and every line sent
// recorded. Free of the test framework, so fuzz targets and benchmarks use it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "commands/client_context.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_sender.h"

namespace zelko {

class NullDesktop final : public Desktop {
 public:
  ConversationView* CreateConversationWindow(WindowKind, std::string_view) override {
    return nullptr;
  }
  void SetFrameTitle(std::string_view) override {}
  void SetCommandEnabled(CommandId, bool) override {}
  void MessageBox(std::string_view, std::string_view, ConversationView*) override {}
  std::optional<std::string> Prompt(std::string_view, std::string_view,
                                    ConversationView*) override {
    return std::nullopt;
  }
  void EndProgram(int) override {}
};

class NullConnector final : public Connector {
 public:
  std::unique_ptr<Transport> Connect(const ConnectRequest&, ConnectFailure& failure) override {
    failure = {ConnectError::CannotConnect, "connection refused"};
    return nullptr;
  }
};

struct CommandFixture {
  CommandFixture() {
    context.sender = &recorder;
    context.settings.ownNick = "me";
    context.session.connected = true;
  }

  NullDesktop desktop;
  NullConnector connector;
  FakeClock clock;
  RecordingSender recorder;
  ClientContext context{desktop, connector, clock};
};

}  // namespace zelko
