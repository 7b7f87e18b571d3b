// A clock the test moves by hand.
#pragma once

#include <chrono>

#include "platform/clock.h"

namespace zelko {

class FakeClock final : public Clock {
 public:
  TimePoint Now() const override { return now; }
  void LocalHourMinute(int& h, int& m) const override {
    h = hour;
    m = minute;
  }
  void Advance(std::chrono::milliseconds by) { now += by; }

  TimePoint now{};
  int hour = 9;
  int minute = 5;
};

}  // namespace zelko
