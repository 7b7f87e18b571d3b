// Noticing a server that has stopped answering while the TCP connection
// stays open: after `idle` without a line from the server the client asks
// with "PING :zelko-<number>"; when nothing at all arrives within a further
// kAnswerTime the connection counts as lost. Any line from the server shows
// it is alive (an answer that is not a proper PONG counts too).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace zelko {

class KeepAlive {
 public:
  static constexpr std::chrono::seconds kAnswerTime{60};
  static constexpr std::string_view kTokenPrefix = "zelko-";

  enum class Action { None, SendPing, Lost };

  explicit KeepAlive(const Clock& clock) : clock_(clock) {}

  // A session starts (or the setting changed): silence is counted from now.
  // An idle time of zero turns the keep-alive off.
  void Start(std::chrono::seconds idle);
  void Stop() { running_ = false; }
  bool Running() const { return running_; }
  // Something arrived from the server.
  void Heard();
  // What is due now: SendPing once per silence (the line is PingLine()),
  // Lost once when that went unanswered.
  Action Check();
  // The line to send for the last SendPing, without its terminator.
  std::string PingLine() const;
  // A PONG of ours: its token names the keep-alive (it is not shown).
  static bool IsOwnToken(std::string_view token);

 private:
  const Clock& clock_;
  std::chrono::seconds idle_{0};
  bool running_ = false;
  bool asked_ = false;
  Clock::TimePoint lastHeard_{};
  Clock::TimePoint askedAt_{};
  std::uint64_t number_ = 0;
};

}  // namespace zelko
