/*
 * Runs a two-stage silence timer that Check polls: the first stage counts from the last line
 * heard, the second from the Check that asked for a PING, and Heard returns it to the first.
 */
#include "core/connection/keep_alive.h"

#include <cctype>

namespace zelko {

void KeepAlive::Start(std::chrono::seconds idle) {
  idle_ = idle;
  running_ = idle.count() > 0;
  asked_ = false;
  lastHeard_ = clock_.Now();
}

void KeepAlive::Heard() {
  lastHeard_ = clock_.Now();
  asked_ = false;
}

KeepAlive::Action KeepAlive::Check() {
  if (!running_) return Action::None;
  const Clock::TimePoint now = clock_.Now();
  if (!asked_) {
    if (now - lastHeard_ < idle_) return Action::None;
    asked_ = true;
    askedAt_ = now;
    ++number_;
    return Action::SendPing;
  }
  // Counted from the Check that asked: with an idle time of 120 s and that Check at 125 s, Lost
  // falls due at 185 s.
  if (now - askedAt_ < kAnswerTime) return Action::None;
  running_ = false;  // reported once; the session is over
  return Action::Lost;
}

std::string KeepAlive::PingLine() const {
  return "PING :" + std::string(kTokenPrefix) + std::to_string(number_);
}

bool KeepAlive::IsOwnToken(std::string_view token) {
  if (!token.starts_with(kTokenPrefix) || token.size() == kTokenPrefix.size()) return false;
  for (char c : token.substr(kTokenPrefix.size())) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace zelko
