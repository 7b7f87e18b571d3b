// The client against servers that misbehave: each test checks that nothing
// the server sent is lost and that the client stays usable afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/session.h"
#include "tests/integration/core_client.h"
#include "tests/integration/fake_server.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"
#include "tests/support/fake_clock.h"
#include "tests/support/silent_listeners.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kWelcome = ":fake.server 001 bob :Welcome to the fake server";

// Takes the registration and welcomes the client.
bool Welcome(RawClient& peer) {
  return peer.WaitFor("NICK bob") && peer.WaitFor("USER bob") && peer.Send(kWelcome);
}

// Lines of the window from the first one containing `from`.
std::vector<std::string> LinesFrom(const RecordingView& view, std::string_view from) {
  const auto& lines = view.Lines();
  auto start = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(from) != std::string::npos;
  });
  return {start, lines.end()};
}

// A client that is welcomed by a fake server running `script` after the welcome.
struct FakeSession {
  explicit FakeSession(std::function<void(RawClient&)> script)
      : server([script = std::move(script)](RawClient& peer) {
          if (Welcome(peer)) script(peer);
        }),
        client("bob", server.Port()) {
    client.Start();
  }
  FakeServer server;
  CoreClient client;
};

// Usable means: a line typed now reaches a server.
void ExpectUsableAgain(CoreClient& client) {
  std::string received;
  FakeServer next([&](RawClient& peer) {
    if (!Welcome(peer)) return;
    if (auto line = peer.WaitFor("PRIVMSG")) received = *line;
  });
  AcceptServerDialog(client.context, "127.0.0.1", std::to_string(next.Port()));
  ConnectCommand(client.context);
  ASSERT_TRUE(client.Connected());
  ASSERT_TRUE(client.TickUntilWelcomed());
  client.Type("", "PRIVMSG alice :back again");
  next.Join();
  EXPECT_EQ(received, "PRIVMSG alice :back again");
}

TEST(ConnectFaultTest, RefusedConnectionIsReportedOnce) {
  const std::uint16_t port = FreeLoopbackPort();
  CoreClient client("bob", port);
  client.Start();
  const std::string text = "Cannot connect to 127.0.0.1 port " + std::to_string(port) +
                           ": connection refused";
  EXPECT_EQ(client.desktop.boxes, std::vector<std::string>{"Fatal error: " + text});
  EXPECT_TRUE(client.Shows("", "[CLIENT] " + text));
  EXPECT_FALSE(client.Connected());
  ASSERT_NE(client.Server(), nullptr);
  client.Tick();
  EXPECT_TRUE(client.desktop.enabled[CommandId::Connect]);
  ExpectUsableAgain(client);
}

TEST(ConnectFaultTest, UnknownHostIsReported) {
  CoreClient client("bob", 6667);
  // Answered here as the system resolver answers: no name leaves the machine.
  client.connector.SetResolver([](const std::string&, std::uint16_t) {
    return Resolution{{}, {ConnectError::HostNotFound, "name not found"}};
  });
  client.context.settings.serverHost = "no-such-host.invalid";
  client.Start();
  ASSERT_TRUE(client.TickUntil([&] { return !Connecting(client.context); }));
  EXPECT_EQ(client.desktop.boxes,
            std::vector<std::string>{
                "Fatal error: Cannot connect to no-such-host.invalid port 6667: name not found"});
  EXPECT_FALSE(client.Connected());
  EXPECT_EQ(client.context.interpreter.ServerName, "no-such-host.invalid");
  ExpectUsableAgain(client);
}

// A look-up that does not come back until the test lets it.
struct HeldLookUp {
  std::mutex mutex;
  std::condition_variable released;
  bool open = false;
  void Release() {
    const std::lock_guard lock(mutex);
    open = true;
    released.notify_all();
  }
};

// A peer that never answers holds nothing up: the ticks go on while the
// attempt is under way (each returns, many run), until its time-out ends it
// with the usual box and line.
TEST(ConnectFaultTest, AnAttemptThatHangsLetsTheTicksGoOn) {
  const FullListener full;
  ASSERT_TRUE(full.Full());
  const MuteListener mute;
  auto lookUp = std::make_shared<HeldLookUp>();
  const struct {
    const char* what;
    std::string host;
    std::string port;
    std::string reason;
  } cases[] = {
      {"a listener that never accepts", "127.0.0.1", std::to_string(full.Port()),
       "127.0.0.1 port " + std::to_string(full.Port()) + ": timed out"},
      {"a TLS handshake never answered", "127.0.0.1", "+" + std::to_string(mute.Port()),
       "127.0.0.1 port " + std::to_string(mute.Port()) + " (TLS): TLS handshake failed: timed out"},
      {"a look-up that never comes back", "irc.example.test", "6667",
       "irc.example.test port 6667: the name's look-up timed out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CoreClient client("bob", 0);
    client.connector =
        TcpConnector(std::chrono::milliseconds(300), [lookUp](const std::string&, std::uint16_t) {
          std::unique_lock lock(lookUp->mutex);
          lookUp->released.wait(lock, [&] { return lookUp->open; });
          return Resolution{{}, {ConnectError::HostNotFound, "name not found"}};
        });
    client.context.settings.serverHost = c.host;
    client.context.settings.portText = c.port;
    client.Start();
    int ticks = 0;
    while (Connecting(client.context) && ticks < 100000) {
      client.Tick();
      ++ticks;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(ticks, 10) << "the attempt was waited for";
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.desktop.boxes,
              std::vector<std::string>{"Fatal error: Cannot connect to " + c.reason});
    EXPECT_TRUE(client.Shows("", "[CLIENT] Cannot connect to " + c.reason));
  }
  lookUp->Release();
}

// The last line has no end: it still shows, before the loss is told.
TEST(StreamFaultTest, ServerClosingMidLineLosesNothing) {
  FakeSession s([](RawClient& peer) { peer.SendRaw("FOO complete\r\nFOO half a li"); });
  s.client.context.options.reconnect = false;
  ASSERT_TRUE(s.client.TickUntil([&] { return !s.client.Connected(); }));
  const std::vector<std::string> lines = LinesFrom(*s.client.Server(), "FOO complete");
  EXPECT_EQ(lines, (std::vector<std::string>{"FOO complete", "FOO half a li",
                                             "[CLIENT] Connection to server lost"}));
  ExpectUsableAgain(s.client);
}

// A server that says ERROR and keeps the connection open is closed on
// soon, and the end follows the retry rules: a ban still stops them.
TEST(StreamFaultTest, AServerThatSaysErrorAndStaysIsClosedOn) {
  const struct {
    const char* error;
    const char* shown;
    const char* after;
  } cases[] = {
      {"ERROR :Closing Link: bob (Ping timeout)",
       "The server closed the connection: Closing Link: bob (Ping timeout)",
       "[CLIENT] Reconnecting to 127.0.0.1:"},
      {"ERROR :Closing Link: bob (K-Lined: go away)",
       "The server closed the connection: Closing Link: bob (K-Lined: go away)",
       "[CLIENT] Not reconnecting: the server has banned you"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    bool closedByClient = false;
    FakeSession session([&](RawClient& peer) {
      peer.Send(c.error);
      closedByClient = peer.WaitForClose(std::chrono::seconds(20));
    });
    CoreClient& client = session.client;
    ASSERT_TRUE(client.TickUntilShown("", c.shown));
    EXPECT_TRUE(client.TickUntil([&] { return !client.Connected(); }));
    EXPECT_TRUE(client.TickUntilShown("", c.after));
    session.server.Join();
    EXPECT_TRUE(closedByClient);
  }
}

TEST(StreamFaultTest, BytesArrivingOneAtATime) {
  std::string stream = ":bob!b@h JOIN :#slow\r\n";
  for (int i = 1; i <= 15; ++i) stream += "FOO line " + std::to_string(i) + "\r\n";
  stream += ":alice!a@h PRIVMSG #slow :said slowly\r\nPING :done\r\n";
  std::atomic<bool> ponged = false;
  FakeSession s([&](RawClient& peer) {
    peer.NoDelay();
    for (char c : stream) {
      peer.SendRaw(std::string(1, c));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ponged = peer.WaitFor("done").has_value();
    peer.WaitFor("PRIVMSG #slow :fine");
  });
  ASSERT_TRUE(s.client.TickUntil([&] { return ponged.load(); }, seconds(10)));
  std::vector<std::string> expected;
  for (int i = 1; i <= 15; ++i) expected.push_back("FOO line " + std::to_string(i));
  EXPECT_EQ(LinesFrom(*s.client.Server(), "FOO line 1"), expected);
  ASSERT_NE(s.client.Window("#slow"), nullptr);
  EXPECT_TRUE(s.client.Shows("#slow", "said slowly"));
  s.client.Type("#slow", "fine");
  s.server.Join();
  EXPECT_TRUE(s.client.Connected());
}

TEST(StreamFaultTest, BurstOfAHundredThousandLines) {
  constexpr int kLines = 100'000;
  std::atomic<bool> ponged = false;
  std::string reply;
  FakeSession s([&](RawClient& peer) {
    std::string burst = ":bob!b@h JOIN :#flood\r\n";
    for (int i = 0; i < kLines; ++i) {
      burst += ":alice!a@h PRIVMSG #flood :line " + std::to_string(i) + "\r\n";
    }
    burst += "PING :burst-end\r\n";
    peer.SendRaw(burst);
    ponged = peer.WaitFor("burst-end", seconds(60)).has_value();
    if (auto line = peer.WaitFor("PRIVMSG #flood")) reply = *line;
  });
  ASSERT_TRUE(s.client.TickUntil([&] { return ponged.load(); }, seconds(60)));
  const RecordingView* window = s.client.Window("#flood");
  ASSERT_NE(window, nullptr);
  const std::vector<std::string> lines = LinesFrom(*window, "line 0");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kLines));
  for (int i = 0; i < kLines; i += 9973) {
    EXPECT_NE(lines[i].find("line " + std::to_string(i)), std::string::npos) << lines[i];
  }
  EXPECT_NE(lines.back().find("line " + std::to_string(kLines - 1)), std::string::npos);
  s.client.Type("#flood", "still here");
  s.server.Join();
  EXPECT_EQ(reply, "PRIVMSG #flood :still here");
}

// Of a 10 KB line the first 2,540 bytes reach the interpreter; the rest up to
// its end is not a line of its own.
TEST(StreamFaultTest, TenKilobyteLine) {
  std::atomic<bool> ponged = false;
  FakeSession s([&](RawClient& peer) {
    peer.SendRaw("FOO " + std::string(10'000, 'x') + "\r\nFOO after\r\nPING :ten\r\n");
    ponged = peer.WaitFor("ten").has_value();
    peer.WaitFor("PRIVMSG");
  });
  ASSERT_TRUE(s.client.TickUntil([&] { return ponged.load(); }));
  const std::vector<std::string> lines = LinesFrom(*s.client.Server(), "FOO xxx");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 254), "FOO " + std::string(250, 'x'));
  EXPECT_EQ(lines[1], "FOO after");
  s.client.Type("", "PRIVMSG alice :ok");
  s.server.Join();
  EXPECT_TRUE(s.client.Connected());
}

// Whatever the bytes, the client keeps running, keeps its line structure and
// never lets a stray byte split or end a line it sends.
TEST(StreamFaultTest, NulAndRandomBytes) {
  std::mt19937 random(20240611);
  std::string noise(64 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xff);
  for (std::size_t i = 0; i < noise.size(); i += 97) noise[i] = '\0';
  std::atomic<bool> ponged = false;
  std::string reply;
  FakeSession s([&](RawClient& peer) {
    peer.SendRaw(noise + "\r\nPING :alive\r\n");
    ponged = peer.WaitFor("alive").has_value();
    if (auto line = peer.WaitFor("PRIVMSG alice")) reply = *line;
  });
  ASSERT_TRUE(s.client.TickUntil([&] { return ponged.load(); }));
  EXPECT_TRUE(s.client.Connected());
  s.client.Type("", "PRIVMSG alice :ok");
  s.server.Join();
  EXPECT_EQ(reply, "PRIVMSG alice :ok");
  for (const std::string& line : s.client.Sent()) {
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    EXPECT_EQ(line.find_first_of(std::string("\0\r\n", 3)), line.size() - 2);
  }
  for (const std::string& line : s.client.Server()->Lines()) {
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  }
}

// A 60-line start-up script leaves at the pace of five at once and then one a
// second (a hand-moved clock stands in for the seconds), and all of it arrives.
TEST(PacingTest, SixtyLineStartupScriptArrivesPacedAndWhole) {
  NgircdServer server;
  ASSERT_TRUE(server.Running()) << server.Problem();
  RawClient alice(server.Port());
  ASSERT_TRUE(alice.Register("alice"));
  alice.Send("JOIN #pace");
  ASSERT_TRUE(alice.WaitFor(" 366 "));

  FakeClock clock;
  CoreClient client("bob", server.Port(), Pacing{}, &clock);
  {
    std::ofstream script(client.Directory() + "/AUTOEXEC.IRC");
    script << "/join #pace\n";
    for (int i = 1; i <= 59; ++i) script << "PRIVMSG #pace :script line " << i << "\n";
  }
  client.Start();
  ASSERT_TRUE(client.TickUntilWelcomed());
  ASSERT_TRUE(client.context.StartupScriptDone);
  for (int second = 0; second <= 70; ++second) {
    // Never more of the script written than five plus one a second
    // (registration's few lines went before, outside that allowance).
    const std::size_t mayHaveLeft = std::min<std::size_t>(60, 5 + second);
    const std::size_t queued = client.context.connection.QueuedLines();
    EXPECT_GE(queued + mayHaveLeft, 60u) << "at second " << second;
    clock.Advance(seconds(1));
    client.Tick();
  }
  EXPECT_EQ(client.context.connection.QueuedLines(), 0u);
  for (int i = 1; i <= 59; ++i) {
    ASSERT_TRUE(alice.WaitFor("PRIVMSG #pace :script line " + std::to_string(i))) << i;
  }
  client.TickUntil([&] { return client.Window("#pace") != nullptr; });
  EXPECT_TRUE(client.Connected());
  EXPECT_NE(client.Window("#pace"), nullptr);
}

}  // namespace
}  // namespace zelko
