// A connection attempt that takes its time (as one on the network does): the
// ticks go on meanwhile, and whatever follows its end (registration, the
// certificate question, the next retry) happens in the tick that ends it.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/connection/reconnect.h"
#include "core/session.h"
#include "tests/support/recording_core.h"
#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

// Runs a whole client against a connector whose attempts can be held for a number of ticks or made
// to fail.
class ServerAttemptTest : public ::testing::Test {
 protected:
  ServerAttemptTest() { client.context.dataDirectory = folder.path; }

  bool ServerShows(std::string_view text) {
    const std::vector<std::string>& lines = client.desktop.ServerWindow()->Lines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  // Ticks while the attempt is under way; how many ran.
  int TickWhileConnecting(int limit = 100) {
    // The limit keeps a test from hanging when an attempt never ends; the returned count then
    // equals the limit.
    int ticks = 0;
    while (Connecting(client.context) && ticks < limit) {
      client.Tick();
      ++ticks;
    }
    return ticks;
  }

  // Declared before the client so that the folder is removed only after the client is gone.
  TempDir folder;
  RecordingCore client;
};

TEST_F(ServerAttemptTest, TheTicksRunWhileAnAttemptIsUnderWayAndItsEndRegisters) {
  client.connector.HoldAttempts(5);
  client.Start();
  EXPECT_FALSE(client.context.session.connected);
  EXPECT_TRUE(Connecting(client.context));
  EXPECT_EQ(client.desktop.statusText, "Connecting to irc.test port 6667...");
  client.Tick();
  EXPECT_TRUE(client.desktop.enabled[CommandId::Disconnect]) << "the attempt may be called off";
  EXPECT_TRUE(client.sent.empty());
  // The attempt is held for five ticks: one ran above and four are left. The registration lines
  // checked below are already out, without a further tick.
  EXPECT_EQ(TickWhileConnecting(), 4);
  EXPECT_TRUE(client.context.session.connected);
  EXPECT_EQ(client.sent,
            (std::vector<std::string>{"CAP LS 302\r\n", "NICK me\r\n", "USER me . . :Me\r\n"}));
  EXPECT_EQ(client.desktop.ServerWindow()->Title(), "Server window (irc.test)");
  EXPECT_EQ(client.desktop.statusText, "");
}

// The question is asked from the tick that ends the attempt; the ticks the
// box runs find no attempt of its own to end again.
TEST_F(ServerAttemptTest, ACertificateRefusedInATickIsAskedAboutAndTrustedTriesAgain) {
  ConnectFailure failure(ConnectError::CertificateRefused, "the certificate is self-signed");
  failure.fingerprint = std::string(64, 'a');
  client.connector.Failures().push_back(failure);
  client.connector.HoldAttempts(3);
  // Answers yes to the one question about the certificate.
  client.desktop.askAnswers = {true};
  int nestedTicks = 0;
  // Ticks go on while the box is open. The count of 3 checked below also shows that the box opened
  // just once.
  client.desktop.whileBoxOpen = [&] {
    for (int i = 0; i < 3; ++i, ++nestedTicks) client.Tick();
  };
  client.Start();
  TickWhileConnecting();
  EXPECT_EQ(nestedTicks, 3);
  EXPECT_TRUE(client.context.session.connected);
  // The queued failure is used up by the first attempt; the second is the one made after the
  // user's yes.
  EXPECT_EQ(client.connector.Attempts().size(), 2u);
  EXPECT_EQ(client.context.options.tlsTrustedFingerprints.size(), 1u);
  EXPECT_TRUE(std::any_of(client.desktop.ServerWindow()->Lines().begin(),
                          client.desktop.ServerWindow()->Lines().end(),
                          [](const std::string& l) { return l.find("is trusted for") != l.npos; }));
}

TEST_F(ServerAttemptTest, ARetryUnderWaySchedulesTheNextOnlyWhenItFails) {
  client.Start();
  client.Receive(":irc.test 001 me :Welcome");
  client.connector.ServerCloses();
  client.TickUntilHandled();
  client.Tick();
  ASSERT_TRUE(ServerShows("[CLIENT] Reconnecting to irc.test:6667 in 5 s"));
  // Set only now, after the first connection is made and lost, so that the hold and the failure
  // apply to the retry.
  client.connector.HoldAttempts(3);
  client.connector.Failures().push_back({ConnectError::CannotConnect, "connection refused"});
  for (int i = 0; i < 600 && !Connecting(client.context); ++i) client.Tick();
  ASSERT_TRUE(Connecting(client.context));
  // The wait ended when the attempt began, and its successor may not be scheduled until the
  // outcome is known.
  EXPECT_FALSE(client.context.reconnect.schedule.Waiting());
  EXPECT_EQ(client.desktop.statusText, "Reconnecting to irc.test:6667...");
  TickWhileConnecting();
  EXPECT_TRUE(ServerShows("[CLIENT] Cannot connect to irc.test port 6667: connection refused"));
  // The failed retry moves on to the second delay, 10 s after the first 5 s.
  EXPECT_TRUE(ServerShows("[CLIENT] Reconnecting to irc.test:6667 in 10 s"));
  EXPECT_TRUE(client.context.reconnect.schedule.Waiting());
}

TEST_F(ServerAttemptTest, DisconnectingCallsOffTheAttemptUnderWay) {
  client.connector.HoldAttempts(50);
  client.Start();
  ASSERT_TRUE(Connecting(client.context));
  // This is the very first attempt, with no retry waiting, and it is still called off with the
  // same message.
  EXPECT_TRUE(StopRetrying(client.context));
  EXPECT_FALSE(Connecting(client.context));
  EXPECT_TRUE(ServerShows("[CLIENT] Not reconnecting: you disconnected"));
  // Twice the 50 ticks the attempt was held for, so one that was still alive would have ended and
  // connected by now.
  for (int i = 0; i < 100; ++i) client.Tick();
  EXPECT_FALSE(client.context.session.connected);
  // No registration line reached the server.
  EXPECT_EQ(client.connector.Peer()->written, "");
  EXPECT_FALSE(client.context.reconnect.schedule.Waiting());
}

}  // namespace
}  // namespace zelko
