// Time as the client needs it: a monotonic clock for pacing and budgets,
// and the local hour and minute for the CTCP TIME answer.
#pragma once

#include <chrono>

namespace zelko {

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  virtual void LocalHourMinute(int& hour, int& minute) const = 0;
};

// The system's clocks.
class SystemClock final : public Clock {
 public:
  TimePoint Now() const override;
  void LocalHourMinute(int& hour, int& minute) const override;
};

}  // namespace zelko
