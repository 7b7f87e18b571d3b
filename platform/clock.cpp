#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace zelko {

Clock::TimePoint SystemClock::Now() const { return std::chrono::steady_clock::now(); }

void SystemClock::LocalHourMinute(int& hour, int& minute) const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  hour = local.tm_hour;
  minute = local.tm_min;
}

LocalDateTime SystemClock::LocalNow() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return LocalDateTime{local.tm_year + 1900,
                       local.tm_mon + 1,
                       local.tm_mday,
                       local.tm_hour,
                       local.tm_min,
                       local.tm_sec,
                       static_cast<int>(now.tv_nsec / 1000000)};
}

std::string LocalDateText(std::int64_t secondsSince1970) {
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
  if (!localtime_r(&time, &local)) return std::to_string(secondsSince1970);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void SystemClock::SleepFor(std::chrono::milliseconds duration) const {
  std::this_thread::sleep_for(duration);
}

}  // namespace zelko
