// The POSIX socket layer on loopback: how connection attempts fail, that
// failed attempts leave no socket behind, and how a stream ends.
#include "platform/tcp_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "tests/integration/fake_server.h"
#include "tests/integration/ngircd_server.h"
#include "tests/support/loopback_listener.h"

namespace zelko {
namespace {

using std::chrono::milliseconds;

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++count;
    ::closedir(dir);
  }
  return count;
}

std::unique_ptr<Transport> ConnectTo(TcpConnector connector, const std::string& host,
                                     std::uint16_t port, ConnectError& error,
                                     std::string* reason = nullptr) {
  ConnectRequest request;
  request.host = host;
  request.port = port;
  ConnectFailure failure;
  std::unique_ptr<Transport> transport = connector.Connect(request, failure);
  error = failure.error;
  if (reason) *reason = failure.reason;
  return transport;
}

// Reads until something other than WouldBlock comes, for a while.
ReadResult ReadSoon(Transport& transport, char* buffer, std::size_t size) {
  for (int i = 0; i < 500; ++i) {
    const ReadResult r = transport.Read(buffer, size);
    if (r.status != ReadStatus::WouldBlock) return r;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return {};
}

TEST(TcpConnectorTest, FailuresAreTold) {
  const struct {
    const char* host;
    ConnectError error;
    const char* reason;
  } cases[] = {
      {"127.0.0.1", ConnectError::CannotConnect, "connection refused"},   // nothing listens
      {"1.2.3.4.5", ConnectError::CannotConnect, "not a valid address"},  // not looked up
      {"999.1.1.1", ConnectError::CannotConnect, "not a valid address"},
      {"", ConnectError::CannotConnect, "not a valid address"},
  };
  const std::uint16_t port = FreeLoopbackPort();
  for (const auto& c : cases) {
    ConnectError error = ConnectError::None;
    std::string reason;
    EXPECT_EQ(ConnectTo(TcpConnector(), c.host, port, error, &reason), nullptr) << c.host;
    EXPECT_EQ(error, c.error) << c.host;
    EXPECT_EQ(reason, c.reason) << c.host;
  }
}

// What the system resolver's "no such name" becomes; the name is answered
// here, never asked of a name server.
TEST(TcpConnectorTest, AnUnknownNameIsTold) {
  const TcpConnector connector(milliseconds(3000), [](const std::string&, std::uint16_t) {
    return Resolution{{}, {ConnectError::HostNotFound, ResolveFailureText(EAI_NONAME, 0)}};
  });
  ConnectError error = ConnectError::None;
  std::string reason;
  EXPECT_EQ(ConnectTo(connector, "no-such-host.invalid", 6667, error, &reason), nullptr);
  EXPECT_EQ(error, ConnectError::HostNotFound);
  EXPECT_EQ(reason, "name not found");
}

TEST(TcpConnectorTest, FailedAttemptsLeaveNoSocketOpen) {
  const std::uint16_t port = FreeLoopbackPort();
  const int before = OpenDescriptors();
  for (int i = 0; i < 50; ++i) {
    ConnectError error = ConnectError::None;
    ConnectTo(TcpConnector(), "127.0.0.1", port, error);
    ConnectTo(TcpConnector(), "localhost", port, error);
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// A server whose queue of pending connections is full never answers: the
// attempt ends at the time-out.
TEST(TcpConnectorTest, ConnectIsBoundedByTheTimeOut) {
  const LoopbackListener listener(0);
  ASSERT_TRUE(listener.Listening());
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(listener.Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const socklen_t length = sizeof address;
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), length);
  }
  std::this_thread::sleep_for(milliseconds(50));
  const int before = OpenDescriptors();
  const auto start = std::chrono::steady_clock::now();
  ConnectError error = ConnectError::None;
  std::string reason;
  EXPECT_EQ(
      ConnectTo(TcpConnector(milliseconds(300)), "127.0.0.1", listener.Port(), error, &reason),
      nullptr);
  EXPECT_EQ(error, ConnectError::CannotConnect);
  EXPECT_EQ(reason, "timed out");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(OpenDescriptors(), before);
  for (int fd : fillers) ::close(fd);
}

// Digits and dots are an address in the classic short forms too: the last
// number fills the remaining bytes.
TEST(TcpConnectorTest, ShortDottedFormsAreAddresses) {
  for (const char* host : {"127.1", "127.0.1", "2130706433"}) {
    FakeServer server([](RawClient& peer) { peer.Send("hello"); });
    ConnectError error = ConnectError::None;
    std::unique_ptr<Transport> transport = ConnectTo(TcpConnector(), host, server.Port(), error);
    ASSERT_NE(transport, nullptr) << host;
    EXPECT_EQ(error, ConnectError::None) << host;
    char buffer[64];
    const ReadResult r = ReadSoon(*transport, buffer, sizeof buffer);
    ASSERT_EQ(r.status, ReadStatus::Data) << host;
    EXPECT_EQ(std::string(buffer, r.bytes), "hello\r\n") << host;
  }
}

TEST(TcpConnectorTest, NamesAndIPv6LiteralsAreResolved) {
  for (const char* host : {"localhost", "127.0.0.1"}) {
    FakeServer server([](RawClient& peer) { peer.Send("hello"); });
    ConnectError error = ConnectError::None;
    std::unique_ptr<Transport> transport = ConnectTo(TcpConnector(), host, server.Port(), error);
    ASSERT_NE(transport, nullptr) << host;
    EXPECT_EQ(error, ConnectError::None);
    char buffer[64];
    const ReadResult r = ReadSoon(*transport, buffer, sizeof buffer);
    ASSERT_EQ(r.status, ReadStatus::Data) << host;
    EXPECT_EQ(std::string(buffer, r.bytes), "hello\r\n");
  }
  const LoopbackListener v6(1, LoopbackListener::Family::V6);
  if (!v6.Listening()) GTEST_SKIP() << "no IPv6 loopback here";
  ConnectError error = ConnectError::None;
  EXPECT_NE(ConnectTo(TcpConnector(), "::1", v6.Port(), error), nullptr);
}

// The peer goes away: reading says so, and writing fails without SIGPIPE
// ending the test program (it does not ignore the signal).
TEST(TcpTransportTest, PeerThatLeavesIsNoticedOnBothSides) {
  FakeServer server([](RawClient& peer) { peer.SendRaw("last words"); });
  ConnectError error = ConnectError::None;
  std::unique_ptr<Transport> transport =
      ConnectTo(TcpConnector(), "127.0.0.1", server.Port(), error);
  ASSERT_NE(transport, nullptr);
  server.Join();
  char buffer[64];
  ReadResult r = ReadSoon(*transport, buffer, sizeof buffer);
  ASSERT_EQ(r.status, ReadStatus::Data);
  EXPECT_EQ(std::string(buffer, r.bytes), "last words");
  EXPECT_EQ(ReadSoon(*transport, buffer, sizeof buffer).status, ReadStatus::Closed);
  bool failed = false;
  for (int i = 0; i < 100 && !failed; ++i) {
    failed = transport->Write("PRIVMSG #a :anyone there?\r\n").failed;
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_TRUE(failed);
}

TEST(TcpTransportTest, FullSocketTakesPartAndNeverBlocks) {
  FakeServer server([](RawClient& peer) {
    std::this_thread::sleep_for(milliseconds(300));  // reads nothing meanwhile
    peer.WaitForClose(std::chrono::seconds(10));
  });
  ConnectError error = ConnectError::None;
  std::unique_ptr<Transport> transport =
      ConnectTo(TcpConnector(), "127.0.0.1", server.Port(), error);
  ASSERT_NE(transport, nullptr);
  const std::string block(1 << 20, 'x');
  std::size_t total = 0;
  WriteResult w;
  for (int i = 0; i < 64; ++i) {  // the socket fills
    w = transport->Write(block);
    ASSERT_FALSE(w.failed);
    total += w.taken;
    if (w.taken < block.size()) break;
  }
  EXPECT_LT(w.taken, block.size());
  EXPECT_GT(total, 0u);
  transport.reset();
}

}  // namespace
}  // namespace zelko
