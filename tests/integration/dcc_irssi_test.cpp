// DCC with a real peer client: Debian's irssi in tmux, through a private
// ngircd, against the real core on real sockets. Chats both ways, files
// both ways compared by SHA-256, resume, and passive offers both ways.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/integration/core_client.h"
#include "tests/integration/irssi_peer.h"
#include "tests/integration/ngircd_server.h"

namespace zelko {
namespace {

using std::chrono::seconds;

std::string Content(std::size_t size, int seed) {
  std::string s(size, '\0');
  std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed);
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return s;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What sha256sum says of the file; empty when it cannot.
std::string Sha256(const std::string& path) {
  int fds[2];
  if (::pipe(fds) != 0) return "";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], STDOUT_FILENO);
    ::close(fds[0]);
    ::execl("/usr/bin/sha256sum", "sha256sum", "-b", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out.size() >= 64 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out.substr(0, 64) : "";
}

class DccIrssiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new NgircdServer;
    if (server->Running()) peer = new IrssiPeer("peer", server->Port());
  }
  static void TearDownTestSuite() {
    delete peer;
    delete server;
    peer = nullptr;
    server = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(server->Running()) << server->Problem();
    ASSERT_TRUE(peer && peer->Running()) << (peer ? peer->Problem() : "");
    nick = "zelko" + std::to_string(++clients);
    client = std::make_unique<CoreClient>(nick, server->Port());
    client->Start();
    ASSERT_TRUE(client->TickUntilWelcomed());
    std::filesystem::create_directories(client->Directory() + "/out");
  }

  // Ticks the client until `done` holds; both sides run meanwhile.
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds wait = seconds(15)) {
    return client->TickUntil(done, wait);
  }
  bool IrssiShows(std::string_view text) {
    return Until([&] { return peer->Screen().find(text) != std::string::npos; });
  }
  // Waits for irssi to show the text once more than `before` times.
  bool IrssiShowsAgain(std::string_view text, std::size_t before) {
    return Until([&] { return peer->Count(text) > before; });
  }
  std::string Failure() {
    std::string text = "irssi:\n" + peer->Screen() + "\nclient:\n";
    for (const std::string& line : client->Server()->Lines()) text += "  " + line + "\n";
    return text;
  }
  std::string OurDownload(std::string_view name) {
    return client->Directory() + "/downloads/" + std::string(name);
  }

  // We offer the file; irssi takes it (resuming when `resume`).
  void SendToIrssi(const std::string& name, const std::string& content, bool resume = false) {
    const std::string path = client->Directory() + "/out/" + name;
    WriteFile(path, content);
    const std::string offered = "DCC SEND from " + nick;
    const std::size_t before = peer->Count(offered);
    client->Type("", "/dcc send peer " + path);
    ASSERT_TRUE(IrssiShowsAgain(offered, before)) << Failure();
    peer->Type((resume ? "/dcc resume " : "/dcc get ") + nick + " " + name);
    ASSERT_TRUE(Until([&] { return client->Shows("", "DCC Send of " + name + " to peer done"); }))
        << Failure();
    ASSERT_TRUE(Until([&] { return Sha256(peer->Downloads() + "/" + name) == Sha256(path); }))
        << Failure();
  }

  // irssi offers the file; we accept it in the question box (and, when
  // `resume`, go on from the part we have in the second).
  void ReceiveFromIrssi(const std::string& name, const std::string& content, bool resume = false,
                        const std::string& how = "") {
    const std::string path = peer->Outbox() + "/" + name;
    WriteFile(path, content);
    client->desktop.askAnswers = {true, resume};
    peer->Type("/dcc send " + how + nick + " " + path);
    ASSERT_TRUE(Until([&] { return client->Shows("", "DCC Send of " + name); })) << Failure();
    ASSERT_TRUE(Until([&] { return client->Shows("", "DCC Get of " + name + " from peer done"); }))
        << Failure();
    EXPECT_EQ(Sha256(OurDownload(name)), Sha256(path));
  }

  static NgircdServer* server;
  static IrssiPeer* peer;
  static int clients;
  std::string nick;
  std::unique_ptr<CoreClient> client;
};

NgircdServer* DccIrssiTest::server = nullptr;
IrssiPeer* DccIrssiTest::peer = nullptr;
int DccIrssiTest::clients = 0;

TEST_F(DccIrssiTest, ChatWeOffer) {
  client->Type("", "/dcc chat peer");
  ASSERT_NE(client->Window("+peer"), nullptr);
  ASSERT_TRUE(IrssiShows("DCC CHAT from " + nick)) << Failure();
  peer->Type("/dcc chat " + nick);
  ASSERT_TRUE(Until([&] { return client->Shows("+peer", "DCC Chat with peer connected"); }))
      << Failure();
  client->Type("+peer", "hello irssi");
  client->Type("+peer", "/me waves");
  const std::string log = "=" + nick;
  ASSERT_TRUE(Until([&] {
    const std::string text = peer->Log(log);
    return text.find("<" + nick + "> hello irssi") != std::string::npos &&
           text.find(nick + " waves") != std::string::npos;
  })) << peer->Log(log);
  peer->Type("/msg =" + nick + " hi zelko, from irssi");
  ASSERT_TRUE(Until([&] { return client->Shows("+peer", "*peer* hi zelko, from irssi"); }))
      << Failure();
  // Closing our window closes the connection.
  client->Window("+peer")->Close();
  ASSERT_TRUE(IrssiShows("DCC lost chat to " + nick)) << Failure();
}

TEST_F(DccIrssiTest, ChatIrssiOffers) {
  client->desktop.askAnswers = {true};
  peer->Type("/dcc chat " + nick);
  ASSERT_TRUE(Until([&] { return client->Shows("", "DCC Chat offered by peer (127.0.0.1:"); }))
      << Failure();
  ASSERT_TRUE(Until([&] { return client->Shows("+peer", "connected"); })) << Failure();
  peer->Type("/msg =" + nick + " first line");
  ASSERT_TRUE(Until([&] { return client->Shows("+peer", "*peer* first line"); })) << Failure();
  client->Type("+peer", "answer");
  ASSERT_TRUE(Until(
      [&] { return peer->Log("=" + nick).find("<" + nick + "> answer") != std::string::npos; }));
  peer->Type("/dcc close chat " + nick);
  ASSERT_TRUE(Until([&] { return client->Shows("+peer", "closed by peer"); })) << Failure();
}

TEST_F(DccIrssiTest, FilesBothWays) {
  const std::size_t sizes[] = {0, 1, 1024 * 1024 + 1};
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    SendToIrssi("to-irssi-" + std::to_string(size) + ".bin", Content(size, 1));
    ReceiveFromIrssi("from-irssi-" + std::to_string(size) + ".bin", Content(size, 2));
  }
}

TEST_F(DccIrssiTest, ResumesBothWays) {
  // A transfer broken off after 700,000 bytes left its part behind; the
  // next offer of the same file goes on from there.
  const std::string content = Content(2 * 1024 * 1024, 3);
  WriteFile(peer->Downloads() + "/resume-a.bin", content.substr(0, 700000));
  SendToIrssi("resume-a.bin", content, true);
  EXPECT_TRUE(client->Shows("", "DCC Send of resume-a.bin to peer: resumed at 683.6 KiB"));
  std::filesystem::create_directories(client->Directory() + "/downloads");
  WriteFile(OurDownload("resume-b.bin"), content.substr(0, 700000));
  ReceiveFromIrssi("resume-b.bin", content, true);
  EXPECT_TRUE(client->Shows("", "asked to resume at 683.6 KiB"));
}

TEST_F(DccIrssiTest, PassiveSendsBothWays) {
  ReceiveFromIrssi("passive-in.bin", Content(300000, 4), false, "-passive ");
  EXPECT_TRUE(client->Shows("", "(passive)"));
  client->context.options.dccPassive = true;
  SendToIrssi("passive-out.bin", Content(300000, 5));
  EXPECT_NE(client->Sent().back().find(" 0 300000 "), std::string::npos);
}

}  // namespace
}  // namespace zelko
