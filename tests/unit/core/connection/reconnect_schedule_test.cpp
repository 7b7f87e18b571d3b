/*
 * Checks when a lost connection is tried again, using a fake clock and a chosen random source.
 * Schedule picks the next delay and starts the wait, Left and Due follow the clock, and Welcomed,
 * Reset and Cancel change what comes next. The last tests cover the free functions that decide
 * whether a session's end or a server's error text rules out a retry.
 */
#include "core/connection/reconnect_schedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fake_clock.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Lost again as soon as each attempt is due: 5, 10, 20, 40, then 60 for good.
TEST(ReconnectScheduleTest, DelaysGrowToAMinuteAndStayThere) {
  FakeClock clock;
  ReconnectSchedule schedule(clock, [] { return 0.0; });
  std::vector<long long> delays;
  for (int i = 0; i < 7; ++i) {
    delays.push_back(std::chrono::duration_cast<seconds>(schedule.Schedule()).count());
    clock.Advance(schedule.Left().value());
    EXPECT_TRUE(schedule.Due());
  }
  EXPECT_EQ(delays, (std::vector<long long>{5, 10, 20, 40, 60, 60, 60}));
}

// The stretch comes from the random source, never shortens a delay and
// never exceeds a fifth of it.
TEST(ReconnectScheduleTest, SpreadLengthensByUpToAFifth) {
  // The random value is limited to 0..1 and scaled to a fifth: 0.5 makes 5000 into 5500, while 7.0
  // counts as 1 and gives 6000. The second delay stretches the plain 10000 to 11000; doubling and
  // stretching the 5500 again would give 12100.
  struct Case {
    double random;
    long long first, second;  // ms
  } cases[] = {{0.0, 5000, 10000},
               {0.5, 5500, 11000},
               {0.999, 5999, 11998},
               {7.0, 6000, 12000},
               {-1.0, 5000, 10000}};
  for (const Case& c : cases) {
    FakeClock clock;
    ReconnectSchedule schedule(clock, [&] { return c.random; });
    EXPECT_EQ(schedule.Schedule(), milliseconds(c.first)) << c.random;
    EXPECT_EQ(schedule.Schedule(), milliseconds(c.second)) << c.random;
  }
}

TEST(ReconnectScheduleTest, DueOnceAndNotEarly) {
  FakeClock clock;
  // Without a random source the delays are not stretched, so 5 s exactly are expected.
  ReconnectSchedule schedule(clock, nullptr);
  EXPECT_FALSE(schedule.Due());
  EXPECT_FALSE(schedule.Left());
  schedule.Schedule();
  clock.Advance(milliseconds(4999));
  EXPECT_FALSE(schedule.Due());
  EXPECT_EQ(schedule.Left(), milliseconds(1));
  clock.Advance(milliseconds(1));
  EXPECT_TRUE(schedule.Due());
  // The first true answer uses up the wait, so one schedule starts one attempt.
  EXPECT_FALSE(schedule.Due());
  EXPECT_FALSE(schedule.Waiting());
  schedule.Schedule();
  schedule.Cancel();
  clock.Advance(seconds(100));
  EXPECT_FALSE(schedule.Due());
}

// A session that lasted starts the delays afresh; a server that welcomes and
// drops at once does not (a reconnect storm still slows down).
TEST(ReconnectScheduleTest, OnlyASettledSessionResetsTheDelays) {
  FakeClock clock;
  ReconnectSchedule schedule(clock, nullptr);
  schedule.Schedule();
  schedule.Schedule();
  schedule.Welcomed();
  clock.Advance(seconds(2));
  // The delays 5 and 10 are used up and two seconds of session do not count as settled, so 20
  // follows.
  EXPECT_EQ(schedule.Schedule(), seconds(20));
  schedule.Welcomed();
  clock.Advance(ReconnectSchedule::kSettled);
  EXPECT_EQ(schedule.Schedule(), seconds(5));
  // Without this the next delay would be 10 s.
  schedule.Reset();
  EXPECT_EQ(schedule.Schedule(), seconds(5));
}

TEST(ReconnectScheduleTest, RetriesOnlyAfterALostConnection) {
  EXPECT_TRUE(RetriesAfter(SessionEnd::Lost));
  EXPECT_TRUE(NoRetryReason(SessionEnd::Lost).empty());
  for (SessionEnd end : {SessionEnd::UserDisconnected, SessionEnd::Killed, SessionEnd::Banned,
                         SessionEnd::CertificateRefused}) {
    EXPECT_FALSE(RetriesAfter(end));
    EXPECT_FALSE(NoRetryReason(end).empty());
  }
}

TEST(ReconnectScheduleTest, BanWordsInErrorLines) {
  struct Case {
    const char* text;
    bool banned;
  } cases[] = {
      {"Closing Link: me[127.0.0.1] (K-Lined: spam)", true},
      {"Closing Link: me (G-lined)", true},
      {"You are banned from this server- no bots", true},
      {"Closing link: (Z-LINED)", true},
      {"Klined", true},
      {"Closing Link: me (Ping timeout: 240 seconds)", false},
      {"Closing Link: me (Excess Flood)", false},
      {"Closing connection", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SaysBanned(c.text), c.banned) << c.text;
}

}  // namespace
}  // namespace zelko
