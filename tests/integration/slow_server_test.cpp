// The client against servers that read slowly or stop reading for a while:
// what the client writes waits for them and still arrives, the farewell
// included.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/session.h"
#include "tests/integration/core_client.h"
#include "tests/integration/fake_server.h"
#include "tests/integration/ngircd_server.h"
#include "tests/integration/raw_client.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

bool Welcome(RawClient& peer) {
  return peer.WaitFor("NICK bob") && peer.WaitFor("USER bob") &&
         peer.Send(":fake.server 001 bob :Welcome to the fake server");
}

// Set when it goes out of scope: a script waiting for it never outlives a
// test that failed early.
struct Release {
  std::atomic<bool> done = false;
  ~Release() { done = true; }
  void WaitFor() const {
    while (!done) std::this_thread::sleep_for(milliseconds(5));
  }
};

// The server sends 300,000 PINGs while it reads nothing, so the client's
// answers fill the socket's buffers; then it reads again and a new PING must
// still be answered. What waits in the client meanwhile stays small.
TEST(StalledServerTest, AServerThatReadsAgainGetsItsPong) {
  constexpr int kPings = 300'000;
  std::atomic<bool> flooded = false;
  std::atomic<bool> answered = false;
  Release checked;
  FakeServer server([&](RawClient& peer) {
    if (!Welcome(peer)) return;
    std::string flood;
    for (int i = 0; i < kPings; ++i) flood += "PING :p" + std::to_string(i) + "\r\n";
    if (!peer.SendRaw(flood)) return;  // blocks while the client reads nothing
    flooded = true;
    std::this_thread::sleep_for(milliseconds(500));  // still not reading
    if (!peer.Send("PING :fresh")) return;
    answered = peer.WaitFor("PONG :fresh", seconds(20)).has_value();
    checked.WaitFor();
  });
  CoreClient client("bob", server.Port(), Pacing{});
  client.Start();
  std::size_t mostQueued = 0;
  ASSERT_TRUE(client.TickUntil(
      [&] {
        mostQueued = std::max(mostQueued, client.context.connection.QueuedBytes());
        return flooded.load();
      },
      seconds(60)));
  EXPECT_TRUE(client.TickUntil([&] { return answered.load(); }, seconds(20)));
  EXPECT_LT(mostQueued, Connection::kWriteBacklog);
  EXPECT_TRUE(client.Connected());
  checked.done = true;
  server.Join();
}

// A server that paces its clients: it takes in whatever arrives at once but
// handles one line every 20 ms, and drops the lines it has not handled when
// the client closes first. The farewell still reaches it: the client waits
// for its ERROR before closing.
TEST(PacingServerTest, TheFarewellArrivesBehindQueuedLines) {
  std::string handled;
  FakeServer server([&](RawClient& peer) {
    if (!Welcome(peer)) return;
    for (;;) {
      std::this_thread::sleep_for(milliseconds(20));
      const bool closed = peer.TakeArrived();
      const std::optional<std::string> line = peer.ReadLine(milliseconds(0));
      if (closed) {
        handled = "closed by the client" + (line ? " before " + *line : std::string());
        return;
      }
      if (line && line->starts_with("QUIT")) {
        handled = *line;
        peer.Send("ERROR :Closing Link: bob (Quit: Bye everybody!!!)");
        return;
      }
    }
  });
  CoreClient client("bob", server.Port());
  client.Start();
  ASSERT_TRUE(client.TickUntilWelcomed());
  for (int i = 1; i <= 10; ++i) client.Type("", "PRIVMSG alice :line " + std::to_string(i));
  EXPECT_TRUE(SayFarewell(client.context).empty());
  server.Join();
  EXPECT_EQ(handled, "QUIT :Bye everybody!!!");
}

// The same through a real server: the channel hears the farewell, not a
// closed connection, also when the client ends with lines it never read
// (a socket closed so is reset, and the server loses what it had not read).
TEST(PacingServerTest, TheChannelHearsTheFarewell) {
  NgircdServer ngircd;
  ASSERT_TRUE(ngircd.Running()) << ngircd.Problem();
  RawClient alice(ngircd.Port());
  ASSERT_TRUE(alice.Register("alice"));
  ASSERT_TRUE(alice.Send("JOIN #bye"));
  ASSERT_TRUE(alice.WaitFor(" 366 "));
  CoreClient client("bob", ngircd.Port());
  client.Start();
  ASSERT_TRUE(client.TickUntilWelcomed());
  client.Type("", "JOIN #bye");
  ASSERT_TRUE(alice.WaitFor(" JOIN "));
  for (int i = 1; i <= 200; ++i) alice.Send("PRIVMSG #bye :unread " + std::to_string(i));
  alice.Send("PING :relayed");
  ASSERT_TRUE(alice.WaitFor("relayed"));
  for (int i = 1; i <= 10; ++i) client.Type("#bye", "queued " + std::to_string(i));
  // The server takes its time: it reads nothing for half a second.
  ngircd.Pause();
  std::thread resume([&] {
    std::this_thread::sleep_for(milliseconds(500));
    ngircd.Resume();
  });
  SayFarewell(client.context);
  resume.join();
  const std::optional<std::string> quit = alice.WaitFor(" QUIT ");
  ASSERT_TRUE(quit);
  EXPECT_NE(quit->find("Bye everybody!!!"), std::string::npos) << *quit;
}

}  // namespace
}  // namespace zelko
