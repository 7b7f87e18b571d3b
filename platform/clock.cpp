#include "platform/clock.h"

#include <ctime>

namespace zelko {

Clock::TimePoint SystemClock::Now() const { return std::chrono::steady_clock::now(); }

void SystemClock::LocalHourMinute(int& hour, int& minute) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  hour = local.tm_hour;
  minute = local.tm_min;
}

}  // namespace zelko
