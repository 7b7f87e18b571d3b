/*
 * Decides whether an ended session is retried and when the next attempt falls due. Schedule sets a
 * due time from the step table and the count of delays handed out, and Due takes that time away
 * once it has passed, so one delay yields one attempt. The welcome time ties a session to its
 * loss: Welcomed stores it and the next Schedule reads and clears it.
 */
#include "core/connection/reconnect_schedule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace zelko {

bool RetriesAfter(SessionEnd end) { return end == SessionEnd::Lost; }

std::string_view NoRetryReason(SessionEnd end) {
  switch (end) {
    case SessionEnd::Lost: return "";
    case SessionEnd::UserDisconnected: return "you disconnected";
    case SessionEnd::Killed: return "you were killed";
    case SessionEnd::Banned: return "the server has banned you";
    case SessionEnd::CertificateRefused: return "the server's certificate is not trusted";
  }
  return "";
}

bool SaysBanned(std::string_view errorText) {
  std::string folded(errorText);
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // K-, G- and Z-lines are the servers' ban lists, spelled with and without
  // the hyphen ("K-Lined", "G-lined", "Klined").
  constexpr std::array<std::string_view, 7> kWords = {"banned", "k-line", "g-line", "z-line",
                                                      "kline",  "gline",  "zline"};
  return std::any_of(kWords.begin(), kWords.end(),
                     [&](std::string_view word) { return folded.find(word) != std::string::npos; });
}

ReconnectSchedule::ReconnectSchedule(const Clock& clock, Random random)
    : clock_(clock), random_(std::move(random)) {}

std::chrono::milliseconds ReconnectSchedule::Schedule() {
  const Clock::TimePoint now = clock_.Now();
  // Lost 59 s after its welcome, a session leaves the count growing; lost after 60 s, it starts
  // again at 5 s.
  if (welcomedAt_ && now - *welcomedAt_ >= kSettled) attempt_ = 0;
  welcomedAt_.reset();
  constexpr std::size_t kLast = std::size(kSteps) - 1;
  // attempt_ goes on counting past the table, so the index is held at the last step: the sixth
  // delay and later ones stay at 60 s.
  const std::chrono::milliseconds base = kSteps[std::min(attempt_, kLast)];
  ++attempt_;
  // Without a random source nothing is added. With base 10 s and r = 0.5 the stretch is 10000 *
  // 0.2 * 0.5 = 1000 ms, so the delay is 11 s.
  double r = random_ ? random_() : 0.0;
  r = std::clamp(r, 0.0, 1.0);
  const auto stretch = std::chrono::milliseconds(
      static_cast<long long>(static_cast<double>(base.count()) * kSpread * r));
  const std::chrono::milliseconds delay = base + stretch;
  due_ = now + delay;
  return delay;
}

bool ReconnectSchedule::Due() {
  if (!due_ || clock_.Now() < *due_) return false;
  due_.reset();
  return true;
}

std::optional<std::chrono::milliseconds> ReconnectSchedule::Left() const {
  if (!due_) return std::nullopt;
  const Clock::TimePoint now = clock_.Now();
  if (now >= *due_) return std::chrono::milliseconds(0);
  // Rounded up, so that zero is told only when the attempt is due: 0.4 ms left gives 1 ms.
  return std::chrono::ceil<std::chrono::milliseconds>(*due_ - now);
}

void ReconnectSchedule::Welcomed() { welcomedAt_ = clock_.Now(); }

void ReconnectSchedule::Reset() {
  attempt_ = 0;
  due_.reset();
  welcomedAt_.reset();
}

}  // namespace zelko
