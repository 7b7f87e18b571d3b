/*
 * Brings a lost server session back, driven by ReconnectTick and the state in context.reconnect.
 * While connected, a tick runs the keep-alive; after that, the first tick that finds the session
 * still marked open closes it off and, unless the user quit or a retry is ruled out, schedules an
 * attempt. Later ticks count the wait down and start the attempt when it is due. RetryEnded then
 * announces the connection, schedules another wait or gives up. ReconnectSessionStarted must run
 * for each new session, since it clears the marks that decide this.
 */
#include "core/connection/reconnect.h"

#include <random>

#include "core/channel_members.h"
#include "core/core_context.h"
#include "core/dcc/chat.h"
#include "core/receive_loop.h"
#include "core/session.h"
#include "core/windows.h"
#include "protocol/text.h"

namespace zelko {

namespace {

std::string HostAndPort(const ReconnectState& state) { return state.host + ":" + state.portText; }

void ShowInServerWindow(const WindowTable& windows, std::string_view text) {
  ShowLine(windows.ServerWindow(), text);
}

// Why no retry follows this end, or nothing when one does.
std::optional<SessionEnd> EndWithoutRetry(const ReconnectState& state,
                                          const ConnectFailure& lastFailure) {
  // The order picks the reason shown: a session both killed and banned is reported as killed.
  if (state.killed) return SessionEnd::Killed;
  if (state.banned) return SessionEnd::Banned;
  if (lastFailure.error == ConnectError::CertificateRefused) {
    return SessionEnd::CertificateRefused;
  }
  return std::nullopt;
}

void TellNoRetry(const WindowTable& windows, Desktop& desktop, SessionEnd end) {
  ShowInServerWindow(windows, "[CLIENT] Not reconnecting: " + std::string(NoRetryReason(end)));
  desktop.ShowStatus({});
}

// Every channel and query window of the server (not DCC chats, which do
// not go through it).
template <typename Visit>
void ForEachServerConversation(WindowTable& windows, Visit visit) {
  // Counts from 2 up to and including ConversationCount; an entry can be without a window, so that
  // is tested before the visit.
  for (int k = 2; k <= windows.ConversationCount(); ++k) {
    WindowEntry& entry = windows.Entry(k);
    if (entry.window && !StartsWith(entry.name, std::string_view(&kDccChatMark, 1))) visit(entry);
  }
}

void Schedule(ReconnectState& state, const WindowTable& windows) {
  const std::chrono::milliseconds delay = state.schedule.Schedule();
  // Rounded up to whole seconds: 2,500 ms is announced as 3 s, and 1 ms still as 1 s.
  const long long seconds = (delay.count() + 999) / 1000;
  ShowInServerWindow(windows, "[CLIENT] Reconnecting to " + HostAndPort(state) + " in " +
                                  std::to_string(seconds) + " s");
  // Forgets the second shown last, so the new wait's first status line appears even if it has the
  // same number.
  state.announcedSeconds.reset();
}

// The status line counts the wait down, a second at a time.
void AnnounceWait(ReconnectState& state, Desktop& desktop) {
  const std::optional<std::chrono::milliseconds> left = state.schedule.Left();
  if (!left) return;
  const long long seconds = (left->count() + 999) / 1000;
  // Ticks within the same second stop here; after a reset the empty optional equals no number, so
  // the first one gets through.
  if (state.announcedSeconds == seconds) return;
  state.announcedSeconds = seconds;
  desktop.ShowStatus("Reconnecting to " + HostAndPort(state) + " in " + std::to_string(seconds) +
                     " s");
}

void Retry(CoreContext& context) {
  context.desktop.ShowStatus("Reconnecting to " + HostAndPort(context.reconnect) + "...");
  const ConnectOutcome outcome = ReconnectToServer(context);
  // Connecting means the attempt is still under way, so there is no result to hand to RetryEnded
  // yet.
  if (outcome != ConnectOutcome::Connecting) {
    RetryEnded(context, outcome == ConnectOutcome::Connected);
  }
}

void KeepAliveTick(CoreContext& context) {
  KeepAlive& keepAlive = context.reconnect.keepAlive;
  switch (keepAlive.Check()) {
    case KeepAlive::Action::None: return;
    case KeepAlive::Action::SendPing:
      // As urgent as an answer to the server's PING: never behind a paste.
      context.connection.SendLine(keepAlive.PingLine(), SendKind::Pong);
      return;
    // Check has switched the keep-alive off by now, so the loss is reported once, not on every
    // later tick.
    case KeepAlive::Action::Lost: LoseConnection(context, kKeepAliveLostText); return;
  }
}

}  // namespace

double RandomFraction() {
  // Each thread seeds a generator of its own at first use, so calls need no lock; the result is at
  // least 0.0 and below 1.0.
  static thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

bool KeepsWindows(const CoreContext& context) { return context.options.reconnect; }

void RememberTlsAskedFor(CoreContext& context, std::uint16_t port) {
  ReconnectState& state = context.reconnect;
  // Holds one host at a time, replacing the one before. The host goes through HostKey here and in
  // TlsPortAskedFor, and both must keep doing so for the comparison to match.
  state.tlsAskedFor.emplace(HostKey(context.target.host), port);
  state.portText = std::to_string(port);
}

std::optional<std::uint16_t> TlsPortAskedFor(const ReconnectState& state, std::string_view host) {
  const auto& asked = state.tlsAskedFor;
  if (!asked || asked->first != HostKey(host)) return std::nullopt;
  return asked->second;
}

void ReconnectSessionStarted(CoreContext& context) {
  ReconnectState& state = context.reconnect;
  // A `killed` or `banned` left over from the last session would stop the retries after this one,
  // and `userEnded` would do so without a word.
  state.banned = false;
  state.closeAfterError.reset();
  state.killed = false;
  state.userEnded = false;
  state.sessionOpen = true;
  state.schedule.Cancel();
  state.host = context.target.host;
  state.portText = std::to_string(context.target.port);
  state.keepAlive.Start(std::chrono::seconds(context.options.keepaliveSeconds));
}

void ReconnectLineSent(ReconnectState& state, std::string_view line) {
  // Matches the whole command in either case: "quit" and "QUIT :bye" count, "QUITS" does not.
  if (line.size() >= 4 && EqualsIgnoreCase(line.substr(0, 4), "QUIT") &&
      (line.size() == 4 || line[4] == ' ')) {
    state.userEnded = true;
  }
}

void ReconnectWelcomed(CoreContext& context) {
  context.reconnect.schedule.Welcomed();
  std::vector<ChannelToJoin> channels;
  ForEachServerConversation(context.windows, [&](WindowEntry& entry) {
    // The channel windows still open are the list of what to rejoin; queries need no JOIN. A
    // channel with no stored key goes in with an empty one.
    if (entry.window->Kind() != WindowKind::Channel) return;
    channels.push_back(ChannelToJoin{
        entry.name, context.channelKeys.KeyOf(entry.name, context.features.caseMapping)
                        .value_or(std::string())});
  });
  // Within what a server relays; the queue keeps the pacing.
  for (const std::string& line : JoinLines(channels, 400)) {
    context.SendLine(line, SendKind::User);
  }
}

void ReconnectAfterSessionEnd(CoreContext& context) {
  ReconnectState& state = context.reconnect;
  // Cleared first, because ReconnectSessionEnded tests it: left true, each later tick would write
  // the disconnection into the windows again and schedule anew.
  state.sessionOpen = false;
  state.keepAlive.Stop();
  if (!KeepsWindows(context)) return;  // they close; no retry
  // Comes before the tests for a retry, so that the windows show the disconnection and the
  // channels lose their name lists also when the user quit or no retry follows.
  ForEachServerConversation(context.windows, [&](WindowEntry& entry) {
    ShowLine(entry.window, kDisconnectedText);
    if (entry.window->Kind() == WindowKind::Channel) ClearNameList(entry);
  });
  if (state.userEnded) return;  // the user's own end needs no reason
  if (const std::optional<SessionEnd> end = EndWithoutRetry(state, context.lastFailure)) {
    TellNoRetry(context.windows, context.desktop, *end);
    return;
  }
  Schedule(state, context.windows);
}

void RetryEnded(CoreContext& context, bool connected) {
  ReconnectState& state = context.reconnect;
  if (connected) {
    // The server window keeps the last connection's text: this marks where the new one begins.
    ShowInServerWindow(context.windows, "[CLIENT] Connected again to " + HostAndPort(state));
    context.desktop.ShowStatus({});
    return;
  }
  // For a failed attempt context.lastFailure must already be set: a refused certificate ends the
  // retries here, while an ordinary failure goes on to the next wait.
  if (const std::optional<SessionEnd> end = EndWithoutRetry(state, context.lastFailure)) {
    TellNoRetry(context.windows, context.desktop, *end);
    return;
  }
  Schedule(state, context.windows);
}

void CancelRetry(ReconnectState& state, Desktop& desktop) {
  state.schedule.Cancel();
  desktop.ShowStatus({});
}

// Covers both stages of a retry, an attempt under way and a wait for the next one. False means
// there was neither, though the keep-alive is stopped in that case too.
bool StopRetrying(CoreContext& context) {
  ReconnectState& state = context.reconnect;
  state.keepAlive.Stop();
  if (Connecting(context)) {
    AbandonConnectAttempt(context);
    state.schedule.Cancel();
    TellNoRetry(context.windows, context.desktop, SessionEnd::UserDisconnected);
    return true;
  }
  if (!state.schedule.Waiting()) return false;
  state.schedule.Cancel();
  TellNoRetry(context.windows, context.desktop, SessionEnd::UserDisconnected);
  return true;
}

void ReconnectSessionEnded(CoreContext& context) {
  if (context.reconnect.sessionOpen) ReconnectAfterSessionEnd(context);
}

void ReconnectTick(CoreContext& context) {
  if (context.session.connected) {
    // A session can still count as connected when its connection is no longer open; there is
    // nothing to send a PING on then.
    if (context.connection.IsOpen()) KeepAliveTick(context);
    return;
  }
  // Runs before the schedule is looked at, so a wait that starts here is already counted down in
  // this tick.
  ReconnectSessionEnded(context);
  ReconnectState& state = context.reconnect;
  if (!state.schedule.Waiting()) return;
  if (state.schedule.Due()) {
    Retry(context);
  } else {
    AnnounceWait(state, context.desktop);
  }
}

}  // namespace zelko
