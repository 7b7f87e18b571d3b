#include "tests/integration/core_client.h"

#include <filesystem>
#include <thread>

#include "commands/typed_line.h"
#include "core/receive_loop.h"
#include "core/session.h"
#include "core/windows.h"

namespace zelko {

CoreClient::CoreClient(std::string_view nick, std::uint16_t port, Pacing pacing, const Clock* clock)
    : connector(std::chrono::milliseconds(3000)),
      context(desktop, connector, clock ? *clock : systemClock) {
  desktop.Attach(context);
  context.connection.SetPacing(pacing);
  context.reconnect.schedule.SetRandom([] { return 0.0; });
  context.connection.SetSendObserver([this](std::string_view line) { sent_.emplace_back(line); });
  context.settings = {"127.0.0.1", std::to_string(port), std::string(nick), std::string(nick),
                      "Zelko Tester"};
  context.dataDirectory = directory_;
}

CoreClient::~CoreClient() { SayFarewell(context, std::chrono::milliseconds(200)); }

void CoreClient::Start() { OpenConversationWindow(context); }

void CoreClient::Tick() { ReceiveTick(context); }

bool CoreClient::TickUntil(const std::function<bool()>& done, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    Tick();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool CoreClient::Shows(std::string_view window, std::string_view needle) const {
  const RecordingView* view = Window(window);
  if (!view) return false;
  for (const std::string& line : view->Lines()) {
    if (line.find(needle) != std::string::npos) return true;
  }
  return false;
}

bool CoreClient::TickUntilShown(std::string_view window, std::string_view needle,
                                std::chrono::milliseconds wait) {
  return TickUntil([&] { return Shows(window, needle); }, wait);
}

bool CoreClient::TickUntilWelcomed(std::chrono::milliseconds wait) {
  return TickUntil([&] { return context.interpreter.Welcomed; }, wait);
}

void CoreClient::Type(std::string_view window, std::string_view line) {
  if (RecordingView* view = Window(window)) EnterTypedLine(context, *view, line);
}

}  // namespace zelko
