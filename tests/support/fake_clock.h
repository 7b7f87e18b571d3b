// A clock the test moves by hand.
#pragma once

#include <chrono>
#include <cstddef>

#include "platform/clock.h"

namespace zelko {

class FakeClock final : public Clock {
 public:
  TimePoint Now() const override {
    ++reads;
    now += stepPerRead;
    return now;
  }
  // Each reading of Now moves the clock on by this much (work that takes time).
  std::chrono::microseconds stepPerRead{0};
  void LocalHourMinute(int& h, int& m) const override {
    h = hour;
    m = minute;
  }
  // The wall clock moves with `now`, from 2024-03-09 09:05:00.000 at its start.
  LocalDateTime LocalNow() const override {
    using namespace std::chrono;
    const auto at = sys_days(year(2024) / March / 9) + hours(9) + minutes(5) +
                    duration_cast<milliseconds>(now.time_since_epoch());
    const auto day = floor<days>(at);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(duration_cast<milliseconds>(at - day));
    return LocalDateTime{static_cast<int>(date.year()),
                         static_cast<int>(static_cast<unsigned>(date.month())),
                         static_cast<int>(static_cast<unsigned>(date.day())),
                         static_cast<int>(time.hours().count()),
                         static_cast<int>(time.minutes().count()),
                         static_cast<int>(time.seconds().count()),
                         static_cast<int>(time.subseconds().count())};
  }
  // Universal time moves with `now` too, from the same moment.
  std::chrono::sys_seconds UtcNow() const override {
    using namespace std::chrono;
    return sys_days(year(2024) / March / 9) + hours(9) + minutes(5) +
           duration_cast<seconds>(now.time_since_epoch());
  }
  void Advance(std::chrono::milliseconds by) { now += by; }
  // How often Now() was asked: a loop may count its looks at the clock.
  mutable std::size_t reads = 0;
  // Waiting moves the clock on (`now` is mutable for it).
  void SleepFor(std::chrono::milliseconds duration) const override {
    now += duration;
    slept += duration;
  }

  mutable TimePoint now{};
  mutable std::chrono::milliseconds slept{0};
  int hour = 9;
  int minute = 5;
};

}  // namespace zelko
