/*
 * Moves a fake clock by hand and checks what KeepAlive answers at each moment: None, SendPing or
 * Lost. Start sets the idle time, Heard records that the server spoke, and Check weighs the
 * silence so far. The tests therefore stop the clock one second short of a limit and then step
 * onto it.
 */
#include "core/connection/keep_alive.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"

namespace zelko {
namespace {

using std::chrono::seconds;
using Action = KeepAlive::Action;

class KeepAliveTest : public ::testing::Test {
 protected:
  FakeClock clock;
  // Built from clock, so it has to be declared after it: members are initialized in the order of
  // declaration.
  KeepAlive keepAlive{clock};
};

// Silence: one PING after the idle time, lost a minute later, each once.
TEST_F(KeepAliveTest, AsksOnceThenGivesUpOnce) {
  keepAlive.Start(seconds(120));
  clock.Advance(seconds(119));
  EXPECT_EQ(keepAlive.Check(), Action::None);
  clock.Advance(seconds(1));
  EXPECT_EQ(keepAlive.Check(), Action::SendPing);
  EXPECT_EQ(keepAlive.PingLine(), "PING :zelko-1");
  clock.Advance(seconds(59));
  EXPECT_EQ(keepAlive.Check(), Action::None);
  clock.Advance(seconds(1));
  EXPECT_EQ(keepAlive.Check(), Action::Lost);
  clock.Advance(seconds(600));
  EXPECT_EQ(keepAlive.Check(), Action::None);
}

// Any line counts as an answer, and every line puts the next PING off.
TEST_F(KeepAliveTest, AnyLineKeepsTheConnectionAlive) {
  keepAlive.Start(seconds(30));
  clock.Advance(seconds(20));
  keepAlive.Heard();
  clock.Advance(seconds(29));
  EXPECT_EQ(keepAlive.Check(), Action::None);
  clock.Advance(seconds(1));
  EXPECT_EQ(keepAlive.Check(), Action::SendPing);
  clock.Advance(seconds(59));
  keepAlive.Heard();  // "garbage" in answer is still the server talking
  // Heard came 59 s into the wait for an answer. The idle time of 30 s now counts from there, so
  // 29 s give None and 30 s give a second PING, not Lost.
  clock.Advance(seconds(29));
  EXPECT_EQ(keepAlive.Check(), Action::None);
  clock.Advance(seconds(1));
  EXPECT_EQ(keepAlive.Check(), Action::SendPing);
  EXPECT_EQ(keepAlive.PingLine(), "PING :zelko-2");
}

TEST_F(KeepAliveTest, ZeroIdleOrStoppedNeverActs) {
  keepAlive.Start(seconds(0));
  clock.Advance(seconds(10000));
  EXPECT_EQ(keepAlive.Check(), Action::None);
  keepAlive.Start(seconds(5));
  keepAlive.Stop();
  clock.Advance(seconds(10000));
  EXPECT_EQ(keepAlive.Check(), Action::None);
}

TEST(KeepAliveTokenTest, OnlyOurOwnTokens) {
  EXPECT_TRUE(KeepAlive::IsOwnToken("zelko-1"));
  EXPECT_TRUE(KeepAlive::IsOwnToken("zelko-123456"));
  for (const char* other : {"zelko-", "zelko-1x", "zelko", "irc.test", "", "ZELKO-1"}) {
    EXPECT_FALSE(KeepAlive::IsOwnToken(other)) << other;
  }
}

}  // namespace
}  // namespace zelko
