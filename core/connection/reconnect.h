// Coming back after a lost connection: the windows stay (marked
// "[CLIENT] Disconnected"), the client tries the server again on the
// reconnect schedule (core/connection/reconnect_schedule.h) and, once welcomed, joins
// the channels whose windows are open again, with their keys. The keep-alive
// (core/connection/keep_alive.h) notices a server that has stopped answering. With
// `reconnect = no` none of this happens: the windows close as ever.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/connection/keep_alive.h"
#include "core/connection/reconnect_schedule.h"

namespace zelko {

struct CoreContext;
class Desktop;

inline constexpr std::string_view kDisconnectedText = "[CLIENT] Disconnected";
inline constexpr std::string_view kNotConnectedText = "[CLIENT] Not connected: not sent: ";
inline constexpr std::string_view kKeepAliveLostText =
    "[CLIENT] Connection to server lost: no answer to the keep-alive";

// What the session's end means for retrying, learned as it goes.
struct ReconnectState {
  ReconnectState(const Clock& clock, ReconnectSchedule::Random random)
      : schedule(clock, std::move(random)), keepAlive(clock) {}

  ReconnectSchedule schedule;
  KeepAlive keepAlive;
  bool banned = false;  // an ERROR of this session said so
  // When a server that said ERROR and has not closed is given up.
  std::optional<Clock::TimePoint> closeAfterError;
  bool killed = false;       // a KILL of the user
  bool userEnded = false;    // the user's QUIT (Disconnect, /quit)
  bool sessionOpen = false;  // connected since the last end was looked at
  // The host and port of the last connection: what the retries try.
  std::string host;
  std::string portText;
  // The status line's last announcement, so it is made once a second.
  std::optional<long long> announcedSeconds;
  // Someone chose the last attempt (a box may tell its failure); a retry of
  // the timer did not.
  bool attended = true;
  // A plain server asked for TLS on this port (its host keyed as HostKey
  // does): this run reaches that host over TLS there only, never in plain
  // text again, even when the secure connection fails.
  std::optional<std::pair<std::string, std::uint16_t>> tlsAskedFor;
};

// A random number in [0, 1) for the delays' spread.
double RandomFraction();

// A plain connection's server asked for TLS on `port`: remembered for its
// host, and the retries announced there.
void RememberTlsAskedFor(CoreContext& context, std::uint16_t port);
// The port a plain server of `host` asked to be reached on over TLS this run.
std::optional<std::uint16_t> TlsPortAskedFor(const ReconnectState& state, std::string_view host);

// While disconnected the channel and query windows stay (reconnect = yes).
bool KeepsWindows(const CoreContext& context);
// A connection was made: the keep-alive counts from now, nothing of the
// last session's end applies.
void ReconnectSessionStarted(CoreContext& context);
// A line the client sends: the user's QUIT ends the session for good.
void ReconnectLineSent(ReconnectState& state, std::string_view line);
// The server's welcome: a later loss starts the delays afresh only when
// this session lasts; the channels with open windows are joined again.
void ReconnectWelcomed(CoreContext& context);
// The session has ended (the tick after `connected` went false): the
// windows are told, and unless the user ended it (or a KILL, a ban or a
// refused certificate did) a retry is scheduled and announced; otherwise
// the reason for none is said.
void ReconnectAfterSessionEnd(CoreContext& context);
// A retry's attempt has ended: connected, or the next retry is scheduled
// (or the reason for none said).
void RetryEnded(CoreContext& context, bool connected);
// The user disconnected while a retry waited or an attempt was under way:
// it is called off (true).
bool StopRetrying(CoreContext& context);
// The user connects: a waiting retry is called off (the user's attempt
// stands for it).
void CancelRetry(ReconnectState& state, Desktop& desktop);
// The first tick without a connection: ReconnectAfterSessionEnd, once.
void ReconnectSessionEnded(CoreContext& context);
// Every tick: the keep-alive while connected, the end of a session, and
// the due retry while not.
void ReconnectTick(CoreContext& context);

}  // namespace zelko
