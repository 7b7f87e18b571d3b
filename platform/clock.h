// Time as the client needs it: a monotonic clock for pacing and budgets,
// the local hour and minute for the CTCP TIME answer, and the local date and
// time for the logs.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zelko {

struct LocalDateTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
  virtual void LocalHourMinute(int& hour, int& minute) const = 0;
  virtual LocalDateTime LocalNow() const = 0;
  // Waits (the program's end waits so for its last lines to go).
  virtual void SleepFor(std::chrono::milliseconds duration) const = 0;
  // Universal time, for what expires at a date (a server's TLS policy).
  virtual std::chrono::sys_seconds UtcNow() const {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  }
};

// A time in seconds since 1970 as the local date and time, "2024-03-01 14:05:09".
std::string LocalDateText(std::int64_t secondsSince1970);

// The system's clocks.
class SystemClock final : public Clock {
 public:
  TimePoint Now() const override;
  void LocalHourMinute(int& hour, int& minute) const override;
  LocalDateTime LocalNow() const override;
  void SleepFor(std::chrono::milliseconds duration) const override;
};

}  // namespace zelko
