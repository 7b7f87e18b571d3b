#include "core/connection/connection.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/support/fake_clock.h"
#include "tests/support/memory_transport.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;
using Lines = std::vector<std::string>;

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(); }
  void Reopen() {
    peer = std::make_shared<MemoryPeer>();
    connection.Open(std::make_unique<MemoryTransport>(peer));
  }
  void Tick(milliseconds by) {
    clock.Advance(by);
    connection.Flush();
  }
  void SendUser(int count, const std::string& prefix = "L") {
    for (int i = 1; i <= count; ++i) {
      ASSERT_TRUE(connection.SendLine(prefix + std::to_string(i), SendKind::User));
    }
  }

  FakeClock clock;
  Connection connection{clock};
  std::shared_ptr<MemoryPeer> peer;
};

TEST_F(ConnectionTest, LineIsCleanedAndEndsWithCrLf) {
  connection.SendLine("PRIVMSG #a :one\rtwo\nthree", SendKind::User);
  EXPECT_EQ(peer->written, "PRIVMSG #a :one two three\r\n");
}

TEST_F(ConnectionTest, NothingIsTakenWithoutATransport) {
  Connection closed{clock};
  EXPECT_FALSE(closed.SendLine("NICK bob", SendKind::User));
  connection.Close();
  EXPECT_FALSE(connection.SendLine("NICK bob", SendKind::User));
  EXPECT_TRUE(peer->destroyed);
  EXPECT_EQ(connection.Pump(), ReadStatus::Closed);
}

// Five lines go at once; then one a second, none early, none lost.
TEST_F(ConnectionTest, PacesAfterABurstOfFive) {
  SendUser(8);
  EXPECT_EQ(peer->Lines().size(), 5u);
  Tick(milliseconds(999));
  EXPECT_EQ(peer->Lines().size(), 5u);
  Tick(milliseconds(1));
  EXPECT_EQ(peer->Lines().size(), 6u);
  Tick(milliseconds(2000));
  EXPECT_EQ(peer->Lines(), (Lines{"L1\r\n", "L2\r\n", "L3\r\n", "L4\r\n", "L5\r\n", "L6\r\n",
                                  "L7\r\n", "L8\r\n"}));
  EXPECT_EQ(connection.QueuedLines(), 0u);
}

TEST_F(ConnectionTest, QuietTimeEarnsAtMostANewBurst) {
  SendUser(5);
  Tick(milliseconds(60'000));
  SendUser(7, "M");
  EXPECT_EQ(peer->Lines().size(), 10u);
  EXPECT_EQ(connection.QueuedLines(), 2u);
}

// Answers to PING overtake everything; the user's lines overtake automatic ones.
TEST_F(ConnectionTest, OrderIsPongThenUserThenAutomatic) {
  SendUser(5);  // the burst is used up
  connection.SendLine("NOTICE bob :auto1", SendKind::Automatic);
  connection.SendLine("PRIVMSG #a :typed", SendKind::User);
  connection.SendLine("NOTICE bob :auto2", SendKind::Automatic);
  connection.SendLine("PONG :x", SendKind::Pong);
  EXPECT_EQ(peer->Lines().back(), "PONG :x\r\n");
  Tick(milliseconds(3000));
  const Lines lines = peer->Lines();
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(Lines(lines.begin() + 6, lines.end()),
            (Lines{"PRIVMSG #a :typed\r\n", "NOTICE bob :auto1\r\n", "NOTICE bob :auto2\r\n"}));
}

TEST_F(ConnectionTest, AtMostTenAutomaticRepliesWait) {
  peer->room = 0;  // nothing leaves
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(connection.SendLine("NOTICE x :reply", SendKind::Automatic));
  }
  EXPECT_FALSE(connection.SendLine("NOTICE x :reply", SendKind::Automatic));
  EXPECT_TRUE(connection.SendLine("PRIVMSG #a :still mine", SendKind::User));
  EXPECT_TRUE(connection.SendLine("PONG :x", SendKind::Pong));
  EXPECT_EQ(connection.QueuedLines(), 12u);
}

// What the transport does not take waits; a line is never split by another.
TEST_F(ConnectionTest, PartialWritesLoseNothingAndKeepLinesWhole) {
  connection.SetPacing(Pacing::Unlimited());
  Reopen();
  peer->room = 7;
  connection.SendLine("PRIVMSG #a :first", SendKind::User);
  connection.SendLine("PONG :x", SendKind::Pong);
  connection.SendLine("PRIVMSG #a :second", SendKind::User);
  EXPECT_EQ(peer->written, "PRIVMSG");
  for (int i = 0; i < 20 && connection.QueuedLines() > 0; ++i) {
    peer->room = 5;
    connection.Flush();
  }
  EXPECT_EQ(peer->written, "PRIVMSG #a :first\r\nPONG :x\r\nPRIVMSG #a :second\r\n");
}

TEST_F(ConnectionTest, ObserverSeesAcceptedLinesInCallOrder) {
  Lines seen;
  connection.SetSendObserver([&](std::string_view line) { seen.emplace_back(line); });
  peer->room = 0;
  connection.SendLine("PRIVMSG #a :typed", SendKind::User);
  connection.SendLine("PONG :x", SendKind::Pong);
  for (int i = 0; i < 11; ++i) connection.SendLine("NOTICE b :r", SendKind::Automatic);
  ASSERT_EQ(seen.size(), 12u);  // the refused eleventh reply is not seen
  EXPECT_EQ(seen[0], "PRIVMSG #a :typed\r\n");
  EXPECT_EQ(seen[1], "PONG :x\r\n");
}

// A new connection never sends what the old one had queued.
TEST_F(ConnectionTest, QueueBelongsToItsTransport) {
  const auto old = peer;
  old->room = 0;
  SendUser(3, "old");
  Reopen();
  EXPECT_TRUE(old->destroyed);
  connection.SendLine("NICK bob", SendKind::User);
  Tick(milliseconds(5000));
  EXPECT_EQ(peer->written, "NICK bob\r\n");
  EXPECT_EQ(connection.QueuedLines(), 0u);
}

TEST_F(ConnectionTest, FlushAllIgnoresPacing) {
  SendUser(40);
  connection.FlushAll(milliseconds(2000));
  EXPECT_EQ(peer->Lines().size(), 40u);
  EXPECT_EQ(connection.QueuedLines(), 0u);
}

// The farewell's budget runs on the injected clock, not the real one.
TEST_F(ConnectionTest, FlushAllGivesUpWhenTheBudgetIsSpent) {
  peer->room = 3;
  SendUser(2);
  connection.FlushAll(milliseconds(30));  // returns although nothing more is taken
  EXPECT_EQ(peer->written, "L1\r");
  EXPECT_EQ(connection.QueuedLines(), 2u);
  EXPECT_EQ(clock.slept, milliseconds(30));
}

// The end keeps the pacing, on the injected clock, and stops at its budget.
TEST_F(ConnectionTest, DrainKeepsThePacingWithinItsBudget) {
  SendUser(8);
  EXPECT_TRUE(connection.Drain(milliseconds(10'000)));
  EXPECT_EQ(peer->Lines().size(), 8u);
  EXPECT_GE(clock.slept, milliseconds(3000));
  EXPECT_LT(clock.slept, milliseconds(3100));
  clock.Advance(milliseconds(10'000));  // a fresh burst of 5 is earned
  SendUser(30, "M");
  EXPECT_FALSE(connection.Drain(milliseconds(4000)));
  EXPECT_EQ(peer->Lines().size(), 8u + 5u + 4u);
}

// A server that sends PINGs and reads nothing: one answer waits, the newest.
TEST_F(ConnectionTest, OnlyTheNewestPongWaits) {
  peer->room = 0;
  for (int i = 1; i <= 100'000; ++i)
    connection.SendLine("PONG :" + std::to_string(i), SendKind::Pong);
  EXPECT_EQ(connection.QueuedLines(), 2u);  // the one begun, and the newest
  EXPECT_LT(connection.QueuedBytes(), 64u);
  peer->room = 1000;
  connection.Flush();
  EXPECT_EQ(peer->written, "PONG :1\r\nPONG :100000\r\n");
}

// Reading stops while much waits and the server takes none of it; lines
// held back only by the pacing do not stop it.
TEST_F(ConnectionTest, ReadingStopsWhileTheServerTakesNothing) {
  connection.SetPacing(Pacing::Unlimited());
  Reopen();
  peer->room = 0;
  const std::string text(100, 'x');
  for (std::size_t sent = 0; sent <= Connection::kWriteBacklog; sent += text.size()) {
    connection.SendLine("PRIVMSG #a :" + text, SendKind::User);
  }
  peer->incoming = {"PING :a\r\n"};
  EXPECT_EQ(connection.Pump(), ReadStatus::WouldBlock);
  EXPECT_FALSE(connection.HasLine());
  peer->room = std::numeric_limits<std::size_t>::max();
  connection.Flush();
  EXPECT_EQ(connection.Pump(), ReadStatus::Data);
  EXPECT_TRUE(connection.HasLine());

  connection.SetPacing(Pacing{});
  Reopen();
  for (std::size_t sent = 0; sent <= 2 * Connection::kWriteBacklog; sent += text.size()) {
    connection.SendLine("PRIVMSG #a :" + text, SendKind::User);
  }
  EXPECT_GT(connection.QueuedBytes(), Connection::kWriteBacklog);
  peer->incoming = {"PING :b\r\n"};
  EXPECT_EQ(connection.Pump(), ReadStatus::Data);
}

// Lines of the user that never went whole are kept with their window; the
// client's own lines and automatic ones are not; nothing goes on a new
// connection.
TEST_F(ConnectionTest, UnsentUserLinesAreKeptWithTheirWindow) {
  connection.SendLine("NICK bob", SendKind::User);  // registration: no origin
  peer->room = 3 * 4 + 2;                           // L1 L2 L3 and part of L4
  {
    OriginScope scope(connection, "#a");
    SendUser(6);
    OriginScope inner(connection, "");
    connection.SendLine("LIST", SendKind::User);
  }
  connection.SendLine("NOTICE x :auto", SendKind::Automatic);
  connection.SendLine("USER late", SendKind::User);
  EXPECT_FALSE(connection.Origin());
  connection.Close();
  const std::vector<UnsentLine> unsent = connection.TakeUnsent();
  std::vector<std::string> seen;
  for (const UnsentLine& u : unsent) seen.push_back(u.window + " " + u.line);
  EXPECT_EQ(seen, (Lines{"#a L4", "#a L5", "#a L6", " LIST"}));
  EXPECT_TRUE(connection.TakeUnsent().empty());
  Reopen();
  Tick(milliseconds(10'000));
  EXPECT_EQ(peer->written, "");
}

TEST_F(ConnectionTest, BrokenWriteIsReportedByPump) {
  peer->failWrite = true;
  connection.SendLine("PRIVMSG #a :lost cause", SendKind::User);
  EXPECT_EQ(connection.Pump(), ReadStatus::Failed);
  EXPECT_FALSE(connection.SendLine("PRIVMSG #a :more", SendKind::User));
}

TEST_F(ConnectionTest, PumpAssemblesLinesAcrossReads) {
  peer->incoming = {":srv 001 bob :Wel", "come\r", "\nPING :x\r\n:srv NOTICE"};
  EXPECT_EQ(connection.Pump(), ReadStatus::Data);
  ReceiveBuffer line;
  ASSERT_TRUE(connection.NextLine(line));
  EXPECT_EQ(line.Chunk(1), ":srv 001 bob :Welcome");
  ASSERT_TRUE(connection.NextLine(line));
  EXPECT_EQ(line.Chunk(1), "PING :x");
  EXPECT_FALSE(connection.NextLine(line));
  EXPECT_EQ(connection.Pump(), ReadStatus::WouldBlock);
}

// A flood stays in the socket: reading stops while 64 KiB of lines wait.
TEST_F(ConnectionTest, PumpStopsReadingAheadOfTheReader) {
  const std::string line = std::string(98, 'x') + "\r\n";
  std::string flood;
  for (int i = 0; i < 5000; ++i) flood += line;  // 500 KB
  for (std::size_t at = 0; at < flood.size(); at += 4096)
    peer->incoming.push_back(flood.substr(at, 4096));
  EXPECT_EQ(connection.Pump(), ReadStatus::Data);
  EXPECT_FALSE(peer->incoming.empty());
  int lines = 0;
  ReceiveBuffer out;
  for (int round = 0; round < 100; ++round) {
    connection.Pump();
    while (connection.NextLine(out)) {
      ASSERT_EQ(out.Chunk(1), std::string(98, 'x'));
      ++lines;
    }
  }
  EXPECT_EQ(lines, 5000);
}

// A reader that takes lines within a time budget is not held up by the
// read-ahead: taking the last waiting line reads on.
TEST_F(ConnectionTest, NextLineReadsOnWhenNothingWaits) {
  peer->incoming = {"PING :one\r\n", "PING :two\r\n"};
  ReceiveBuffer line;
  ASSERT_TRUE(connection.NextLine(line));
  EXPECT_EQ(line.Chunk(1), "PING :one");
  ASSERT_TRUE(connection.NextLine(line));
  EXPECT_EQ(line.Chunk(1), "PING :two");
  EXPECT_FALSE(connection.NextLine(line));
  peer->closed = true;
  EXPECT_FALSE(connection.NextLine(line));
  EXPECT_EQ(connection.Pump(), ReadStatus::Closed);
}

// The server's last words count, even without their line end.
TEST_F(ConnectionTest, EndOfStreamIsStickyAndKeepsTheLastLines) {
  peer->incoming = {"ERROR :Closing link\r\n:srv NOTICE bob :unfinish"};
  peer->closed = true;
  EXPECT_EQ(connection.Pump(), ReadStatus::Closed);
  EXPECT_EQ(connection.Pump(), ReadStatus::Closed);
  ReceiveBuffer line;
  ASSERT_TRUE(connection.NextLine(line));
  EXPECT_EQ(line.Chunk(1), "ERROR :Closing link");
  ASSERT_TRUE(connection.NextLine(line));
  EXPECT_EQ(line.Chunk(1), ":srv NOTICE bob :unfinish");
}

TEST_F(ConnectionTest, ReadFailureIsReported) {
  peer->failRead = true;
  EXPECT_EQ(connection.Pump(), ReadStatus::Failed);
}

}  // namespace
}  // namespace zelko
