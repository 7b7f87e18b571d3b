#include "tests/support/recording_client.h"

#include "core/receive_loop.h"
#include "core/windows.h"

namespace zelko {

RecordingClient::RecordingClient() {
  desktop.Attach(context);
  context.connection.SetPacing(Pacing::Unlimited());
  context.connection.SetSendObserver([this](std::string_view line) {
    sent.emplace_back(line);
    desktop.Record("send " + EscapeText(line));
  });
  UseDefaultSettings();
}

void RecordingClient::UseDefaultSettings() {
  context.settings = SessionSettings{"irc.test", "6667", "me", "me", "Me"};
}

void RecordingClient::Start() {
  OpenConversationWindow(context);
  desktop.SetFrameTitle(std::string(kFrameTitlePrefix) + context.settings.ownNick + ")");
}

void RecordingClient::Tick() {
  clock.Advance(kTickPeriod);
  ReceiveTick(context);
}

bool RecordingClient::Receive(std::string_view line) {
  if (!connector.ServerSends(line)) return false;
  TickUntilHandled();
  return true;
}

void RecordingClient::TickUntilHandled(int limit) {
  Tick();
  for (int n = 1; n < limit && (connector.Unread() || context.connection.HasLine()); ++n) Tick();
}

}  // namespace zelko
