// When to try the server again after a connection was lost without the user
// asking: 5, 10, 20, 40 s, then every 60 s, each delay stretched by up to
// 20 % at random so that many clients of one server do not come back at the
// same instant. The stretch only lengthens a delay, so a server that accepts
// and drops at once is never tried more than once per delay.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/clock.h"

namespace zelko {

// Why a session ended, as far as retrying is concerned.
enum class SessionEnd {
  Lost,                // the server closed, a read or write failed, keep-alive gave up
  UserDisconnected,    // Disconnect or /quit
  Killed,              // a KILL of the user
  Banned,              // an ERROR saying K-line, G-line or banned
  CertificateRefused,  // a certificate the user refused or has not trusted yet
};

// True for the ends after which the client tries again by itself.
bool RetriesAfter(SessionEnd end);
// The words that tell the user why no retry follows; empty for Lost.
std::string_view NoRetryReason(SessionEnd end);
// An ERROR line's text that says the user is banned from the server.
bool SaysBanned(std::string_view errorText);

class ReconnectSchedule {
 public:
  // A number in [0, 1) for each delay's stretch.
  using Random = std::function<double()>;
  static constexpr std::chrono::seconds kSteps[] = {
      std::chrono::seconds(5), std::chrono::seconds(10), std::chrono::seconds(20),
      std::chrono::seconds(40), std::chrono::seconds(60)};
  static constexpr double kSpread = 0.2;
  // A session welcomed by the server that lasted this long starts the
  // delays afresh when it is lost; a shorter one does not (a server that
  // welcomes and drops at once still sees the delays grow).
  static constexpr std::chrono::seconds kSettled{60};

  ReconnectSchedule(const Clock& clock, Random random);
  // Tests and the replay tool take the delays without spread.
  void SetRandom(Random random) { random_ = std::move(random); }

  // The connection was lost just now: the next attempt is scheduled and its
  // delay returned.
  std::chrono::milliseconds Schedule();
  // The attempt is due (once): true at most once per scheduled delay.
  bool Due();
  bool Waiting() const { return due_.has_value(); }
  // Time left until the attempt, zero when due; nothing when not waiting.
  std::optional<std::chrono::milliseconds> Left() const;
  // No attempt is waiting any more (the user connected or disconnected).
  void Cancel() { due_.reset(); }
  // The server welcomed a session now.
  void Welcomed();
  // Delays start from the first again.
  void Reset();
  std::size_t Attempt() const { return attempt_; }

 private:
  const Clock& clock_;
  Random random_;
  std::size_t attempt_ = 0;  // delays handed out since the last reset
  std::optional<Clock::TimePoint> due_;
  std::optional<Clock::TimePoint> welcomedAt_;
};

}  // namespace zelko
