// Coming back after a lost connection, against a private ngircd that the
// test stops, starts again on the same port, and stalls with SIGSTOP. The
// client's clock is the test's, so the reconnect delays and the keep-alive
// pass at once; the sockets and the server are real.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/connection/reconnect.h"
#include "tests/integration/core_client.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/fake_clock.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/refusing_port.h"

namespace zelko {
namespace {

using namespace std::chrono_literals;

std::size_t CountShown(const RecordingView* view, std::string_view needle) {
  if (!view) return 0;
  const std::vector<std::string>& lines = view->Lines();
  return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
    return l.find(needle) != std::string::npos;
  }));
}

class ReconnectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<NgircdServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server_->Running()) << server_->Problem();
    client_.context.options.keepaliveSeconds = 30;
    client_.Start();
    ASSERT_TRUE(client_.TickUntilWelcomed()) << Events();
  }

  std::string Events() {
    const std::vector<std::string>& events = client_.desktop.Events();
    std::string text = "client events:\n";
    for (std::size_t i = events.size() > 40 ? events.size() - 40 : 0; i < events.size(); ++i) {
      text += "  " + events[i] + "\n";
    }
    return text;
  }

  std::unique_ptr<RawClient> Person(std::string_view nick) {
    auto person = std::make_unique<RawClient>(server_->Port());
    EXPECT_TRUE(person->Register(nick)) << nick;
    return person;
  }

  // The server window's line announcing the retry, and the wait it names.
  std::string Announcement(int seconds) const {
    return "[CLIENT] Reconnecting to 127.0.0.1:" + std::to_string(server_->Port()) + " in " +
           std::to_string(seconds) + " s";
  }

  // The retry's delay passes; the client connects and is welcomed again.
  bool ComesBackAfter(std::chrono::seconds delay) {
    clock_.Advance(delay - 100ms);
    client_.Tick();
    if (client_.Connected()) return false;  // not before its time
    clock_.Advance(100ms);
    return client_.TickUntilWelcomed();
  }

  static std::unique_ptr<NgircdServer> server_;
  FakeClock clock_;
  CoreClient client_{"zed", server_->Port(), Pacing::Unlimited(), &clock_};
};

std::unique_ptr<NgircdServer> ReconnectTest::server_;

// The server goes away and comes back on the same port: the windows stay
// with their text, both channels (one with its key) are joined again in one
// line, and the others see the client back.
TEST_F(ReconnectTest, ARestartedServerGetsTheClientAndItsChannelsBack) {
  auto bob = Person("bob");
  client_.Type("", "/join #locked sesame");
  ASSERT_TRUE(client_.TickUntilShown("#locked", "joined by you")) << Events();
  client_.Type("#locked", "/mode #locked +k sesame");
  client_.Type("", "/join #open");
  ASSERT_TRUE(client_.TickUntilShown("#open", "joined by you")) << Events();
  bob->Send("JOIN #locked sesame");  // the key is the channel's now
  ASSERT_TRUE(client_.TickUntilShown("#locked", "bob")) << Events();
  bob->Send("PRIVMSG #open :said before the break");
  ASSERT_TRUE(client_.TickUntilShown("#open", "said before the break")) << Events();

  server_->Stop();
  ASSERT_TRUE(client_.TickUntilShown("", Announcement(5))) << Events();
  for (const char* channel : {"#locked", "#open"}) {
    EXPECT_EQ(CountShown(client_.Window(channel), kDisconnectedText), 1u) << channel;
  }
  client_.Type("#open", "typed while away");
  EXPECT_TRUE(client_.Shows("#open", "[CLIENT] Not connected: not sent: typed while away"));

  ASSERT_TRUE(server_->Restart()) << server_->Log();
  ASSERT_TRUE(ComesBackAfter(5s)) << Events();
  ASSERT_TRUE(client_.TickUntil([&] {
    return CountShown(client_.Window("#locked"), "joined by you") == 2 &&
           CountShown(client_.Window("#open"), "joined by you") == 2;
  })) << Events();
  EXPECT_TRUE(client_.Shows("#open", "said before the break"));
  const std::vector<std::string>& sent = client_.Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "JOIN #locked,#open sesame\r\n"), 1) << Events();
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const std::string& l) {
                            return l.find("typed while away") != std::string::npos;
                          }),
            0);

  auto carol = Person("carol");
  carol->Send("JOIN #open");
  EXPECT_TRUE(carol->WaitFor("zed")) << "the client is not in #open again";
  carol->Send("PRIVMSG #open :welcome back");
  EXPECT_TRUE(client_.TickUntilShown("#open", "welcome back")) << Events();
}

// A server that stalls with the connection open: after the keep-alive's
// silence a PING, a minute later the loss, and once the server runs again
// the retry comes back.
TEST_F(ReconnectTest, AStalledServerIsNoticedAndReconnectedWhenItRunsAgain) {
  server_->Pause();
  clock_.Advance(30s);
  client_.Tick();
  const std::vector<std::string>& sent = client_.Sent();
  ASSERT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& line) {
    return line.starts_with("PING :zelko-");
  })) << Events();
  clock_.Advance(59s);
  client_.Tick();
  EXPECT_TRUE(client_.Connected()) << "given up before the answer's minute passed";
  clock_.Advance(1s);
  client_.Tick();
  EXPECT_TRUE(client_.Shows("", kKeepAliveLostText)) << Events();
  EXPECT_TRUE(client_.TickUntilShown("", Announcement(5))) << Events();

  server_->Resume();
  auto watcher = Person("watcher");  // the server is serving again
  ASSERT_TRUE(ComesBackAfter(5s)) << Events();
}

// A server that accepts and closes at once: each attempt waits longer (5,
// 10, 20, 40, then 60 s), and none comes before its delay is over.
TEST(ReconnectStormTest, DelaysGrowAgainstAServerThatClosesAtOnce) {
  LoopbackListener listener(8);
  ASSERT_TRUE(listener.Listening());
  FakeClock clock;
  CoreClient client("zed", listener.Port(), Pacing::Unlimited(), &clock);
  client.Start();
  auto acceptAndClose = [&] {
    const int fd = listener.Accept(2000ms);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  };
  ASSERT_TRUE(acceptAndClose());
  for (const int seconds : {5, 10, 20, 40, 60, 60}) {
    const std::string announced =
        "[CLIENT] Reconnecting to 127.0.0.1:" + std::to_string(listener.Port()) + " in " +
        std::to_string(seconds) + " s";
    ASSERT_TRUE(client.TickUntil([&] { return CountShown(client.Server(), announced) > 0; }))
        << seconds;
    clock.Advance(std::chrono::seconds(seconds) - 100ms);
    client.Tick();
    EXPECT_EQ(listener.Accept(0ms), -1) << "an attempt before its " << seconds << " s";
    clock.Advance(100ms);
    client.Tick();
    ASSERT_TRUE(acceptAndClose()) << "no attempt after " << seconds << " s";
    client.Server()->ClearOutput();
  }
}

// A plain server asks for TLS on a port where nothing listens. The plain
// server hears the client once, never again: every retry goes over TLS to
// that port, and one box at most tells the failure.
TEST(StsUpgradeTest, AFailedUpgradeIsRetriedOverTlsOnlyNeverInPlainText) {
  const RefusingPort secure;
  ASSERT_NE(secure.Port(), 0);
  LoopbackListener plain(8);
  ASSERT_TRUE(plain.Listening());
  FakeClock clock;
  CoreClient client("zed", plain.Port(), Pacing::Unlimited(), &clock);
  client.context.options.serverPassword = "secret";
  client.Start();

  const int fd = plain.Accept(2000ms);
  ASSERT_GE(fd, 0);
  RawClient server(RawClient::Adopt{fd});
  std::vector<std::string> received;
  auto readAll = [&](std::chrono::milliseconds wait) {
    while (std::optional<std::string> line = server.ReadLine(wait)) received.push_back(*line);
  };
  ASSERT_TRUE(client.TickUntil([&] {
    readAll(1ms);
    return !received.empty() && received.back().starts_with("USER ");
  }));
  const std::string port = std::to_string(secure.Port());
  ASSERT_TRUE(server.Send(":plain.test CAP * LS :multi-prefix sts=port=" + port));
  const std::string failed = "[CLIENT] Cannot connect to 127.0.0.1 port " + port + " (TLS)";
  ASSERT_TRUE(client.TickUntil([&] { return CountShown(client.Server(), failed) > 0; }));
  EXPECT_TRUE(client.Shows("",
                           "[CLIENT] 127.0.0.1 asked for TLS: from now on it is reached "
                           "over TLS on port " +
                               port + " only, never in plain text"));
  readAll(200ms);
  EXPECT_TRUE(server.WaitForClose(2000ms));
  // What the user's settings sent before the server's answer, and nothing after.
  EXPECT_EQ(received, (std::vector<std::string>{"CAP LS 302", "PASS secret", "NICK zed",
                                                "USER zed . . :Zelko Tester"}));

  EXPECT_EQ(CountShown(client.Server(), failed), 1u);
  for (std::size_t attempt = 2; attempt <= 7; ++attempt) {
    clock.Advance(61s);
    int again = -1;
    ASSERT_TRUE(client.TickUntil([&] {
      again = plain.Accept(0ms);
      return again >= 0 || CountShown(client.Server(), failed) == attempt;
    })) << "no retry "
        << attempt;
    ASSERT_EQ(again, -1) << "a plain connection at retry " << attempt;
  }
  EXPECT_EQ(plain.Accept(100ms), -1);
  EXPECT_LE(client.desktop.boxes.size(), 1u);
  EXPECT_GE(CountShown(client.Server(), "[CLIENT] Reconnecting to 127.0.0.1:" + port + " in "), 6u);
}

}  // namespace
}  // namespace zelko
