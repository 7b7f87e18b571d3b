// The core behind the recording window layer and a scripted server, as the
// routing tests run it: the real context and core, a hand-moved clock,
// unpaced sending, and every line sent both recorded in `sent` and entered
// among the desktop's events ("send LINE"). With a CoreContext the lines the
// core hands to windows as typed are only recorded (`typed`); the commands'
// RecordingClient (tests/support/recording_client.h) runs them.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/core_context.h"
#include "core/receive_loop.h"
#include "core/windows.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/scripted_transport.h"

namespace zelko {

template <typename Context>
struct BasicRecordingClient {
  static constexpr std::chrono::milliseconds kTickPeriod{10};

  BasicRecordingClient() {
    desktop.Attach(context);
    context.connection.SetPacing(Pacing::Unlimited());
    // The reconnect delays without their random spread: runs repeat exactly.
    context.reconnect.schedule.SetRandom([] { return 0.0; });
    context.connection.SetSendObserver([this](std::string_view line) {
      sent.emplace_back(line);
      desktop.Record("send " + EscapeText(line));
    });
    if (!context.typedLineHook) {
      context.typedLineHook = [this](ConversationView& window, std::string_view line) {
        typed.emplace_back(desktop.Label(static_cast<RecordingView&>(window)), line);
      };
    }
    UseDefaultSettings();
  }
  BasicRecordingClient(const BasicRecordingClient&) = delete;
  BasicRecordingClient& operator=(const BasicRecordingClient&) = delete;

  // Nick and login "me", real name "Me", host "irc.test", port "6667".
  void UseDefaultSettings() {
    context.settings = SessionSettings{"irc.test", "6667", "me", "me", "Me"};
  }
  // The program's start: the server window (which connects) and the frame's
  // title. No tick runs.
  void Start() {
    OpenConversationWindow(context);
    desktop.SetFrameTitle(std::string(kFrameTitlePrefix) + context.settings.ownNick + ")");
  }
  // One timer tick, the clock moved on by a period first.
  void Tick() {
    clock.Advance(kTickPeriod);
    ReceiveTick(context);
  }
  // The server sends the line (CR LF added); ticks until it has been handled.
  // False when there is no connection to send on.
  bool Receive(std::string_view line) {
    if (!connector.ServerSends(line)) return false;
    TickUntilHandled();
    return true;
  }
  // Ticks until nothing the server sent is waiting, at most `limit` ticks.
  void TickUntilHandled(int limit = 1000) {
    Tick();
    for (int n = 1; n < limit && (connector.Unread() || context.connection.HasLine()); ++n) Tick();
  }

  // The lines sent since the last ClearSent, as on the wire.
  std::vector<std::string> sent;
  void ClearSent() { sent.clear(); }
  // The lines handed to windows as typed (window label, line), when no
  // command layer takes them.
  std::vector<std::pair<std::string, std::string>> typed;

  RecordingDesktop desktop;
  ScriptedConnector connector;
  FakeClock clock;
  Context context{desktop, connector, clock};
};

using RecordingCore = BasicRecordingClient<CoreContext>;

}  // namespace zelko
