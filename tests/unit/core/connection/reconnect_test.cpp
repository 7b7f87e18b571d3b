// What the transcripts do not show of reconnecting: the status line's count
// down, the spread of a delay, and a retry that meets a certificate nobody
// has trusted (unattended: no box, no question, no further retry).
#include "core/connection/reconnect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/session.h"
#include "tests/support/recording_core.h"

namespace zelko {
namespace {

class ReconnectWaitTest : public ::testing::Test {
 protected:
  void StartAndLose(double spread = 0.0) {
    client.context.reconnect.schedule.SetRandom([spread] { return spread; });
    client.Start();
    client.Receive(":irc.test 001 me :Welcome");
    client.connector.ServerCloses();
    client.TickUntilHandled();
    client.Tick();
  }
  void TickFor(std::chrono::milliseconds time) {
    for (auto t = std::chrono::milliseconds(0); t < time; t += RecordingCore::kTickPeriod) {
      client.Tick();
    }
  }
  bool ServerShows(std::string_view text) {
    const std::vector<std::string>& lines = client.desktop.ServerWindow()->Lines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }

  RecordingCore client;
};

TEST_F(ReconnectWaitTest, TheStatusLineCountsTheWaitDownAndClearsOnConnect) {
  StartAndLose();
  EXPECT_EQ(client.desktop.statusText, "Reconnecting to irc.test:6667 in 5 s");
  TickFor(std::chrono::milliseconds(1500));
  EXPECT_EQ(client.desktop.statusText, "Reconnecting to irc.test:6667 in 4 s");
  ConnectCommand(client.context);  // at once, standing for the retry
  EXPECT_TRUE(client.context.session.connected);
  EXPECT_EQ(client.desktop.statusText, "");
  EXPECT_FALSE(client.context.reconnect.schedule.Waiting());
}

// The spread only lengthens: up to a fifth of the delay, said as it is.
TEST_F(ReconnectWaitTest, TheSpreadLengthensTheAnnouncedWait) {
  StartAndLose(0.99);
  EXPECT_TRUE(ServerShows("[CLIENT] Reconnecting to irc.test:6667 in 6 s"));
  TickFor(std::chrono::milliseconds(5900));
  EXPECT_FALSE(client.context.session.connected) << "retried before the spread delay";
  TickFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(client.context.session.connected);
}

TEST_F(ReconnectWaitTest, AnUntrustedCertificateOnARetryEndsTheRetriesWithoutABox) {
  StartAndLose();
  ConnectFailure failure(ConnectError::CertificateRefused, "self-signed certificate");
  failure.fingerprint = "AB:CD";
  client.connector.Failures().push_back(failure);
  client.desktop.ClearEvents();
  TickFor(std::chrono::milliseconds(5100));
  EXPECT_FALSE(client.context.session.connected);
  EXPECT_TRUE(ServerShows("[CLIENT] Not reconnecting: the server's certificate is not trusted"));
  EXPECT_FALSE(client.context.reconnect.schedule.Waiting());
  const std::vector<std::string>& events = client.desktop.Events();
  EXPECT_TRUE(std::none_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.starts_with("box "); }));
  EXPECT_EQ(client.desktop.statusText, "");
}

}  // namespace
}  // namespace zelko
