// DCC between two clients of ours: the offers go through a relay in place of
// the server, the connections are real loopback sockets, the files are in
// memory (a disk that can fill). What each user sees is read from the
// recording windows.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "core/dcc/dcc.h"
#include "core/dcc/listing.h"
#include "core/dcc/text.h"
#include "core/receive_loop.h"
#include "core/records/script_text.h"
#include "platform/dcc_socket.h"
#include "protocol/ctcp.h"
#include "tests/support/memory_files.h"
#include "tests/support/recording_client.h"
#include "tests/support/refusing_port.h"

namespace zelko {
namespace {

struct Side {
  explicit Side(std::string nick) : nick(nick) {
    client.context.settings.ownNick = nick;
    client.context.settings.loginName = nick;
    client.Start();
    client.Receive(":irc.test 001 " + nick + " :Welcome");
    client.context.options.dccOwnAddress = "127.0.0.1";
    auto store = std::make_unique<MemoryFileStore>();
    files = store.get();
    client.context.dcc.files = std::move(store);
    client.ClearSent();
  }
  void Type(std::string_view window, std::string_view line) {
    RecordingView* view = window.empty() ? client.desktop.ServerWindow()
                                         : client.desktop.Window(window);
    ASSERT_NE(view, nullptr) << window;
    HandleTypedLine(client.context, *view, line);
  }
  bool Shows(std::string_view window, std::string_view needle) {
    RecordingView* view = window.empty() ? client.desktop.ServerWindow()
                                         : client.desktop.Window(window);
    if (!view) return false;
    for (const std::string& line : view->Lines()) {
      if (line.find(needle) != std::string::npos) return true;
    }
    return false;
  }
  // The desktop recorded this event.
  bool Asked(std::string_view event) {
    for (const std::string& e : client.desktop.Events()) {
      if (e == EscapeText(event)) return true;
    }
    return false;
  }
  // Every line of the window, for a failure's message.
  std::string Dump(std::string_view window) {
    RecordingView* view = window.empty() ? client.desktop.ServerWindow()
                                         : client.desktop.Window(window);
    std::string all = nick + " " + std::string(window) + ":\n";
    if (view) {
      for (const std::string& line : view->Lines()) all += "  " + line + "\n";
    }
    return all;
  }
  std::string Download(std::string_view name) const {
    return client.context.DataFile("downloads") + "/" + std::string(name);
  }

  std::string nick;
  RecordingClient client;
  MemoryFileStore* files = nullptr;
};

// The server in between: what one side sends to the other arrives from it.
void Relay(Side& from, Side& to) {
  std::vector<std::string> lines = std::move(from.client.sent);
  from.client.ClearSent();
  const std::string prefix = "PRIVMSG " + to.nick + " :";
  for (std::string& line : lines) {
    if (line.rfind(prefix, 0) != 0) continue;
    line.resize(line.size() - 2);  // CR LF
    to.client.Receive(":" + from.nick + "!u@h " + line.substr(0, 8) + to.nick +
                      line.substr(8 + to.nick.size()));
  }
}

// Runs `step` until it says it is done; false after a minute. The sockets
// are real: the kernel moves their bytes between steps. The steps leave the
// clocks where they are, so no time-out of the client can fire however many
// steps that takes on a busy machine; the minute only ends a test whose
// event never comes.
bool Eventually(const std::function<bool()>& step) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (int i = 0; std::chrono::steady_clock::now() < giveUp; ++i) {
    if (step()) return true;
    if (i >= 1000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return step();
}

// Ticks both (relaying between them) until `done`.
bool Until(Side& a, Side& b, const std::function<bool()>& done) {
  return Eventually([&] {
    if (done()) return true;
    Relay(a, b);
    Relay(b, a);
    ReceiveTick(a.client.context);
    ReceiveTick(b.client.context);
    return false;
  });
}

// Whether this process has a socket listening on the loopback port: read
// from the kernel's table of sockets and this process's open files, so that
// another program listening there (a freed port is taken at once) does not
// count.
bool ListensOn(std::uint16_t port) {
  std::set<std::string> inodes;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode
      std::istringstream fields(line);
      std::string sl, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> sl >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode;
      const std::size_t colon = local.rfind(':');
      if (state != "0A" || colon == std::string::npos) continue;  // 0A: listening
      if (std::stoul(local.substr(colon + 1), nullptr, 16) == port) inodes.insert(inode);
    }
  }
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (target.starts_with("socket:[") && inodes.count(target.substr(8, target.size() - 9)) > 0) {
      return true;
    }
  }
  return false;
}

std::string Ctcp(std::string_view text) {
  return std::string(1, CtcpDelimiter) + std::string(text) + std::string(1, CtcpDelimiter);
}

std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 % 256);
  return s;
}

// The port of this side's active offer: the number after its address.
std::uint16_t OfferedPort(const std::string& line) {
  constexpr std::string_view kAddress = " 2130706433 ";  // 127.0.0.1
  return static_cast<std::uint16_t>(std::stoi(line.substr(line.find(kAddress) + kAddress.size())));
}

TEST(DccSession, ChatBothWaysActiveAndPassive) {
  for (bool passive : {false, true}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    Side alice("alice"), bob("bob");
    alice.client.context.options.dccPassive = passive;
    alice.Type("", "/dcc chat bob");
    ASSERT_NE(alice.client.desktop.Window("+bob"), nullptr);
    EXPECT_EQ(alice.client.desktop.Window("+bob")->Title(), "+bob");
    EXPECT_NE(alice.client.sent.at(0).find(passive ? " 0 " : "DCC CHAT chat 2130706433 "),
              std::string::npos);
    bob.client.desktop.askAnswers = {true};
    Relay(alice, bob);
    EXPECT_TRUE(bob.Shows("", "DCC Chat offered by alice ("));
    EXPECT_TRUE(bob.Shows("", "/dcc chat alice to accept"));
    EXPECT_TRUE(bob.Asked("ask DCC Chat: alice offers a DCC Chat. Accept? -> &Accept"));
    ASSERT_TRUE(
        Until(alice, bob,
              [&] { return alice.Shows("+bob", "connected") && bob.Shows("+alice", "connected"); }))
        << alice.Dump("+bob") << bob.Dump("+alice") << alice.Dump("") << bob.Dump("");
    alice.Type("+bob", "hello there");
    bob.Type("+alice", "/me waves");
    ASSERT_TRUE(Until(alice, bob, [&] {
      return bob.Shows("+alice", "*alice* hello there") && alice.Shows("+bob", "* bob waves");
    }));
    EXPECT_TRUE(alice.Shows("+bob", "<*alice*>hello there"));
    EXPECT_TRUE(bob.Shows("+alice", "* bob waves"));
    // The chat does not go through the server: losing it leaves the chat.
    alice.client.connector.ServerCloses();
    alice.client.Tick();
    alice.client.Tick();
    EXPECT_TRUE(alice.Shows("", "Connection to server lost"));
    ASSERT_NE(alice.client.desktop.Window("+bob"), nullptr);
    alice.Type("+bob", "still here");
    ASSERT_TRUE(Until(alice, bob, [&] { return bob.Shows("+alice", "*alice* still here"); }));
    // Closing the window closes the chat; the other side is told.
    bob.client.desktop.Window("+alice")->Close();
    ASSERT_TRUE(Until(alice, bob, [&] { return alice.Shows("+bob", "closed by bob"); }));
    alice.Type("+bob", "anyone?");
    EXPECT_TRUE(alice.Shows("+bob", "is not connected"));
  }
}

// DCC is made directly with the peer whatever the server connection goes
// through: said once a run, and only where a proxy is set.
TEST(DccSession, WithAProxySetDccSaysOnceThatItGoesDirectly) {
  const std::string notice =
      "[CLIENT] DCC connections do not go through the proxy: they are made directly with the peer";
  Side alice("alice"), bob("bob");
  alice.client.context.options.proxy = "socks5://127.0.0.1:1080";
  alice.Type("", "/dcc chat bob");
  alice.Type("", "/dcc chat carol");
  const std::vector<std::string>& lines = alice.client.desktop.ServerWindow()->Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), notice), 1);
  bob.client.desktop.askAnswers = {true};
  Relay(alice, bob);
  EXPECT_FALSE(bob.Shows("", notice));
}

TEST(DccSession, SendsFilesOfEverySizeActiveAndPassive) {
  for (bool passive : {false, true}) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1024 * 1024 + 1}}) {
      SCOPED_TRACE(std::to_string(size) + (passive ? " passive" : " active"));
      Side alice("alice"), bob("bob");
      alice.client.context.options.dccPassive = passive;
      bob.client.context.options.dccPassive = passive;
      const std::string content = Bytes(size);
      alice.files->files["/home/alice/my file.bin"] = content;
      alice.Type("", "/dcc send bob /home/alice/my file.bin");
      EXPECT_NE(alice.client.sent.at(0).find("DCC SEND \"my file.bin\" 2130706433 "),
                std::string::npos);
      bob.client.desktop.askAnswers = {true};
      Relay(alice, bob);
      EXPECT_TRUE(
          bob.Shows("", "DCC Send of my file.bin (" + FormatSize(size) + ") offered by alice"));
      EXPECT_TRUE(bob.Asked("ask DCC Send: alice offers my file.bin (" + FormatSize(size) +
                            "). Accept? -> &Accept"));
      ASSERT_TRUE(Until(alice, bob, [&] {
        return alice.Shows("", "DCC Send of my file.bin to bob done") &&
               bob.Shows("", "DCC Get of my file.bin from alice done");
      }));
      EXPECT_EQ(bob.files->files[bob.Download("my file.bin")], content);
    }
  }
}

TEST(DccSession, ResumesAndNeverOverwrites) {
  for (bool passive : {false, true}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    Side alice("alice"), bob("bob");
    alice.client.context.options.dccPassive = passive;
    const std::string content = Bytes(300000);
    alice.files->files["/tmp/f.bin"] = content;
    bob.files->files[bob.Download("f.bin")] = content.substr(0, 1000);
    alice.Type("", "/dcc send bob /tmp/f.bin");
    bob.client.desktop.askAnswers = {true, true};  // accept, then resume
    Relay(alice, bob);
    EXPECT_TRUE(bob.Asked("ask DCC Get: " + bob.Download("f.bin") +
                          " exists with 1000 bytes of 293.0 KiB. Resume it, or save the file "
                          "under a new name? -> &Resume"));
    EXPECT_TRUE(bob.Shows("", "asked to resume at 1000 bytes"));
    ASSERT_TRUE(Until(alice, bob, [&] { return bob.Shows("", "done"); }));
    EXPECT_TRUE(alice.Shows("", "resumed at 1000 bytes"));
    EXPECT_EQ(bob.files->files[bob.Download("f.bin")], content);
    // Offered again, an existing file is kept and a new name used.
    alice.Type("", "/dcc send bob /tmp/f.bin");
    bob.client.desktop.askAnswers = {true};
    Relay(alice, bob);
    EXPECT_TRUE(bob.Shows("", "saving as " + bob.Download("f (1).bin")));
    ASSERT_TRUE(
        Until(alice, bob, [&] { return bob.Shows("", "saved as " + bob.Download("f (1).bin")); }));
    EXPECT_EQ(bob.files->files[bob.Download("f (1).bin")], content);
    EXPECT_EQ(bob.files->files[bob.Download("f.bin")], content);
  }
}

TEST(DccSession, AFullDiskStopsAndKeepsThePart) {
  Side alice("alice"), bob("bob");
  alice.files->files["/tmp/big"] = Bytes(100000);
  bob.files->diskSize = 40000;
  alice.Type("", "/dcc send bob /tmp/big");
  bob.client.desktop.askAnswers = {true};
  Relay(alice, bob);
  ASSERT_TRUE(Until(alice, bob, [&] { return bob.Shows("", "the disk is full"); }));
  SCOPED_TRACE(bob.Dump("") + alice.Dump(""));
  EXPECT_TRUE(bob.Shows("", "stopped at 39.1 KiB of 97.7 KiB; the part is kept in " +
                                bob.Download("big") + " for Resume"));
  EXPECT_EQ(bob.files->files[bob.Download("big")], Bytes(40000));
  // The sender hears of it as a close, or as a reset when bytes were unread.
  ASSERT_TRUE(Until(alice, bob, [&] { return alice.Shows("", "DCC Send of big to bob: "); }));
  EXPECT_FALSE(alice.Shows("", "done"));
}

// Offers a client must refuse, arriving from the server.
TEST(DccSession, RefusesHostileOffers) {
  const struct {
    std::string request, why;
  } cases[] = {
      {"DCC CHAT chat 2130706433 22", "a port below 1024"},
      {"DCC SEND x 2130706433 0 10", "port 0 without a token"},
      {"DCC SEND x 0 5000 10", "the address 0"},
      {"DCC SEND x 2130706433 5000 999999999999999999", "an impossible file size"},
      {"DCC SEND x 2130706433 5000", "a malformed request"},
      {"DCC SEND x localhost 5000 1", "a malformed request"},
  };
  Side bob("bob");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    bob.client.Receive(":mallory!m@h PRIVMSG bob :" + Ctcp(c.request));
    EXPECT_TRUE(bob.Shows("", "[CLIENT] DCC request from mallory refused: " + c.why));
  }
  EXPECT_TRUE(ListDcc(bob.client.context).at(0).find("No DCC") != std::string::npos);
  // A file named to climb out of the folder, or to show as another name, is
  // saved inside it under a plain name, and is offered, asked about and
  // told under that name only.
  PortRange ports{40000, 40999};
  std::string error;
  auto listener = TcpListener::Open("127.0.0.1", ports, error);
  ASSERT_TRUE(listener) << error;
  const std::string at = " 2130706433 " + std::to_string(listener->Port()) + " 3";
  const struct {
    std::string offered, saved;
  } names[] = {
      {"../../.bashrc", "bashrc"},
      {"holiday\xe2\x80\xaegnp.sh", "holidaygnp.sh"},  // would show as "holidayhs.png"
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.saved);
    bob.client.desktop.askAnswers = {true};
    bob.client.Receive(":mallory!m@h PRIVMSG bob :" + Ctcp("DCC SEND " + n.offered + at));
    EXPECT_TRUE(bob.Shows("", "DCC Send of " + n.saved + " (3 bytes) offered by mallory"));
    EXPECT_TRUE(
        bob.Asked("ask DCC Send: mallory offers " + n.saved + " (3 bytes). Accept? -> &Accept"));
    EXPECT_TRUE(bob.Shows("", "DCC Get of " + n.saved + " from mallory accepted: saving as " +
                                  bob.Download(n.saved)));
    for (const std::string& line : bob.client.desktop.ServerWindow()->Lines()) {
      EXPECT_EQ(line.find(n.offered), std::string::npos) << line;
    }
    for (const std::string& event : bob.client.desktop.Events()) {
      EXPECT_EQ(event.find(EscapeText(n.offered)), std::string::npos) << event;
    }
  }
}

// mallory offers bob a file "f" of `size` bytes from a listener of the
// test, and bob accepts: the connection mallory sends on (nothing when bob
// never connects).
std::unique_ptr<Transport> SenderMallory(Side& bob, std::uint64_t size) {
  std::string error;
  auto listener = TcpListener::Open("127.0.0.1", PortRange{40000, 40999}, error);
  EXPECT_TRUE(listener) << error;
  if (!listener) return nullptr;
  bob.client.desktop.askAnswers = {true};
  bob.client.Receive(":mallory!m@h PRIVMSG bob :" +
                     Ctcp("DCC SEND f 2130706433 " + std::to_string(listener->Port()) + " " +
                          std::to_string(size)));
  std::unique_ptr<Transport> peer;
  std::string address;
  Eventually([&] {
    ReceiveTick(bob.client.context);
    return (peer = listener->Accept(address)) != nullptr;
  });
  return peer;
}

TEST(DccSession, ASenderSendingMoreThanOfferedIsCutOff) {
  Side bob("bob");
  std::unique_ptr<Transport> peer = SenderMallory(bob, 10);
  ASSERT_TRUE(peer);
  peer->Write(std::string(25, 'z'));
  Eventually([&] {
    ReceiveTick(bob.client.context);
    return bob.Shows("", "cut off");
  });
  EXPECT_TRUE(bob.Shows("", "mallory sent more than the 10 bytes offered: cut off"));
  EXPECT_EQ(bob.files->files[bob.Download("f")], std::string(10, 'z'));
}

TEST(DccSession, AListenerTakesOnePeerAndGivesUpAfter120Seconds) {
  Side alice("alice");
  alice.Type("", "/dcc chat bob");
  const std::uint16_t port = OfferedPort(alice.client.sent.at(0));
  ASSERT_TRUE(ListensOn(port));
  std::string error;
  auto first = PendingConnect::Start("127.0.0.1", port, error);
  ASSERT_TRUE(first);
  Eventually([&] {
    first->Poll();
    ReceiveTick(alice.client.context);
    return alice.Shows("+bob", "connected");
  });
  EXPECT_TRUE(alice.Shows("+bob", "connected (127.0.0.1)"));
  // The listener closed with the first peer: nobody else gets in. (Asked of
  // this process's sockets: another program may listen on the freed port at
  // once, and a connection would reach that one.)
  EXPECT_FALSE(ListensOn(port));

  // Unanswered, an offer closes after 120 seconds and its port with it.
  alice.Type("", "/dcc send carol /nowhere");
  alice.files->files["/tmp/x"] = "x";
  alice.Type("", "/dcc send carol /tmp/x");
  const std::uint16_t sendPort = OfferedPort(alice.client.sent.back());
  EXPECT_TRUE(ListensOn(sendPort));
  alice.client.clock.Advance(std::chrono::seconds(119));
  alice.client.Tick();
  EXPECT_FALSE(alice.Shows("", "not answered"));
  alice.client.clock.Advance(std::chrono::seconds(1));
  alice.client.Tick();
  EXPECT_TRUE(alice.Shows("", "DCC Send of x to carol: not answered in 120 seconds"));
  EXPECT_FALSE(ListensOn(sendPort));
  EXPECT_TRUE(alice.Shows("", "DCC Send: cannot read /nowhere"));
}

// A receiver that reads all of a send and never acknowledges it: the send
// ends after dcc_stall_seconds of nothing moving, or when the receiver
// closes, and both say what was sent beside what was acknowledged.
TEST(DccSession, ASendNobodyAcknowledgesEndsAndTellsWhatWasSent) {
  constexpr std::size_t kSize = 3000000;
  for (bool closes : {false, true}) {
    SCOPED_TRACE(closes ? "closes" : "stays");
    Side alice("alice");
    alice.files->files["/tmp/big"] = Bytes(kSize);
    alice.Type("", "/dcc send bob /tmp/big");
    std::string error;
    auto connect = PendingConnect::Start("127.0.0.1", OfferedPort(alice.client.sent.at(0)), error);
    ASSERT_TRUE(connect) << error;
    std::unique_ptr<Transport> bob;
    std::size_t read = 0;
    ASSERT_TRUE(Eventually([&] {
      ReceiveTick(alice.client.context);
      if (!bob && connect->Poll() == PendingConnect::State::Connected) bob = connect->Take();
      char buffer[65536];
      for (ReadResult r; bob && (r = bob->Read(buffer, sizeof buffer)).status == ReadStatus::Data;)
        read += r.bytes;
      return read == kSize;
    })) << read
        << alice.Dump("");
    EXPECT_TRUE(ListDcc(alice.client.context).at(0).ends_with(": 0% at 0 bytes/s (2.9 MiB sent)"))
        << ListDcc(alice.client.context).at(0);
    const std::string told = "DCC Send of big to bob: ";
    const std::string at = " at 0 bytes of 2.9 MiB acknowledged, 2.9 MiB sent";
    if (closes) {
      bob.reset();
      ASSERT_TRUE(Eventually([&] {
        ReceiveTick(alice.client.context);
        return alice.Shows("", told);
      }));
      EXPECT_TRUE(alice.Shows("", told + "bob closed the connection" + at)) << alice.Dump("");
      continue;
    }
    alice.client.clock.Advance(std::chrono::seconds(119));
    ReceiveTick(alice.client.context);
    EXPECT_FALSE(alice.Shows("", told));
    alice.client.clock.Advance(std::chrono::seconds(1));
    ReceiveTick(alice.client.context);
    EXPECT_TRUE(alice.Shows("", told + "bob stalled: nothing moved for 120 seconds" + at))
        << alice.Dump("");
  }
}

// A sender that stops after 1,000 of 100,000 bytes: the receiver ends the
// transfer after dcc_stall_seconds (never when it is 0) and keeps the part.
TEST(DccSession, ASenderThatStopsIsLeftAfterTheStallTime) {
  for (const std::int64_t stall : {120, 30, 0}) {
    SCOPED_TRACE(stall);
    Side bob("bob");
    bob.client.context.options.dccStallSeconds = stall;
    std::unique_ptr<Transport> mallory = SenderMallory(bob, 100000);
    ASSERT_TRUE(mallory);
    mallory->Write(Bytes(1000));
    std::string acks;
    ASSERT_TRUE(Eventually([&] {
      ReceiveTick(bob.client.context);
      char buffer[64];
      const ReadResult r = mallory->Read(buffer, sizeof buffer);
      if (r.status == ReadStatus::Data) acks.append(buffer, r.bytes);
      return acks.size() >= 4;
    }));
    const std::string told = "DCC Get of f from mallory: ";
    if (stall == 0) {
      bob.client.clock.Advance(std::chrono::hours(24));
      ReceiveTick(bob.client.context);
      EXPECT_FALSE(bob.Shows("", told)) << bob.Dump("");
      EXPECT_NE(ListDcc(bob.client.context).at(0).find(": 1% at "), std::string::npos);
      continue;
    }
    bob.client.clock.Advance(std::chrono::seconds(stall - 1));
    ReceiveTick(bob.client.context);
    EXPECT_FALSE(bob.Shows("", told));
    bob.client.clock.Advance(std::chrono::seconds(1));
    ReceiveTick(bob.client.context);
    EXPECT_TRUE(bob.Shows("", told + "mallory stalled: nothing moved for " + std::to_string(stall) +
                                  " seconds at 1000 bytes of 97.7 KiB; "
                                  "the part is kept in " +
                                  bob.Download("f") + " for Resume"))
        << bob.Dump("");
    EXPECT_EQ(bob.files->files[bob.Download("f")], Bytes(1000));
  }
}

// One question box at a time: offers that arrive while it is open wait as
// lines, and are taken with the typed commands.
TEST(DccSession, FiftyOffersAtOnceGetOneBoxAndWaitAsLines) {
  Side bob("bob");
  const RefusingPort refusing;
  ASSERT_NE(refusing.Port(), 0);
  const auto port = [&](int i) {
    return i == 7 ? std::to_string(refusing.Port()) : "4" + std::to_string(1000 + i);
  };
  const auto offer = [&](int i) {
    return ":m" + std::to_string(i) + "!u@h PRIVMSG bob :" +
           Ctcp("DCC SEND f" + std::to_string(i) + " 2130706433 " + port(i) + " 100");
  };
  // The other 49 arrive while the box about the first is open.
  bob.client.desktop.whileBoxOpen = [&] {
    bob.client.desktop.whileBoxOpen = nullptr;
    for (int i = 1; i < 50; ++i) bob.client.connector.ServerSends(offer(i));
    bob.client.TickUntilHandled();
  };
  bob.client.Receive(offer(0));
  int asked = 0;
  for (const std::string& event : bob.client.desktop.Events())
    asked += event.starts_with("ask ") ? 1 : 0;
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(bob.Shows("", "DCC Get of f0 from m0: declined"));
  for (int i = 0; i < 50; ++i) {
    EXPECT_TRUE(bob.Shows("", "DCC Send of f" + std::to_string(i) + " (100 bytes) offered by m" +
                                  std::to_string(i) + " (127.0.0.1:" + port(i) + ")"));
  }
  EXPECT_EQ(ListDcc(bob.client.context).size(), 50u);
  EXPECT_TRUE(bob.files->files.empty()) << "nothing accepted by itself";
  // A waiting one is taken by name; nobody listens there, which is said.
  bob.Type("", "/dcc get m7 f7");
  EXPECT_TRUE(bob.Shows("", "DCC Get of f7 from m7 accepted: saving as " + bob.Download("f7")));
  Eventually([&] {
    ReceiveTick(bob.client.context);
    return bob.Shows("", "DCC Get of f7 from m7: could not connect");
  });
  EXPECT_TRUE(bob.Shows("", "DCC Get of f7 from m7: could not connect: Connection refused"));
}

TEST(DccSession, OffersFromIgnoredNicksAreDropped) {
  Side bob("bob");
  bob.Type("", "/ignore mallory");
  bob.client.ClearSent();
  bob.client.Receive(":mallory!m@h PRIVMSG bob :" + Ctcp("DCC CHAT chat 2130706433 5000"));
  EXPECT_FALSE(bob.Shows("", "DCC"));
  EXPECT_EQ(bob.client.sent, std::vector<std::string>{"NOTICE mallory :bob ignores you!\r\n"});
  EXPECT_EQ(ListDcc(bob.client.context).size(), 1u);  // "No DCC chats or transfers"
}

TEST(DccSession, CommandsStayOffTheServer) {
  Side bob("bob");
  for (const char* line : {"/dcc", "/dcc list", "/dcc close chat nobody", "/dcc get nobody",
                           "/dcc chat", "/dcc send", "/dcc frobnicate"}) {
    bob.Type("", line);
  }
  EXPECT_TRUE(bob.client.sent.empty());
  EXPECT_TRUE(bob.Shows("", "/dcc send NICK FILE: offer NICK a file"));
  EXPECT_TRUE(bob.Shows("", "No DCC Chat with nobody"));
  EXPECT_TRUE(bob.Shows("", "nobody offers no file"));
}

}  // namespace
}  // namespace zelko
