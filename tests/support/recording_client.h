// The whole client behind the recording window layer and a scripted server,
// as the replay tool and the routing tests run it: the real context, core and
// commands, a hand-moved clock, unpaced sending, and every line sent both
// recorded in `sent` and entered among the desktop's events ("send LINE").
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "commands/client_context.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/scripted_transport.h"

namespace zelko {

struct RecordingClient {
  static constexpr std::chrono::milliseconds kTickPeriod{10};

  RecordingClient();
  RecordingClient(const RecordingClient&) = delete;
  RecordingClient& operator=(const RecordingClient&) = delete;

  // Nick and login "me", real name "Me", host "irc.test", port "6667".
  void UseDefaultSettings();
  // The program's start: the server window (which connects) and the frame's
  // title. No tick runs.
  void Start();
  // One timer tick, the clock moved on by a period first.
  void Tick();
  // The server sends the line (CR LF added); ticks until it has been handled.
  // False when there is no connection to send on.
  bool Receive(std::string_view line);
  // Ticks until nothing the server sent is waiting, at most `limit` ticks.
  void TickUntilHandled(int limit = 1000);
  // The user types the line into the window and presses Enter.
  void Type(ConversationView& window, std::string_view line) { window.HandleTypedLine(line); }

  // The lines sent since the last ClearSent, as on the wire.
  std::vector<std::string> sent;
  void ClearSent() { sent.clear(); }

  RecordingDesktop desktop;
  ScriptedConnector connector;
  FakeClock clock;
  ClientContext context{desktop, connector, clock};
};

}  // namespace zelko
