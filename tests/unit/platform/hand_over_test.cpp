#include "platform/hand_over.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

class HandOverTest : public testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  TempDir folder;  // mkdtemp: mode 0700, ours
  std::string path = HandOverPath(folder.path);

  // One peer served on a thread, as the ticks of the running program serve
  // it, while the test hands a link over.
  std::vector<std::string> HandOverServed(HandOverListener& listener, std::string_view text,
                                          HandOverResult& result) {
    std::vector<std::string> taken;
    std::atomic<bool> done = false;
    std::thread serve([&] {
      const auto deadline = Clock::now() + std::chrono::seconds(5);
      while (taken.empty() && !done && Clock::now() < deadline) {
        taken = listener.Take(Clock::now());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    result = HandOverLink(path, text);
    done = true;
    serve.join();
    return taken;
  }

  // A peer connected to the socket, not blocking on reads.
  int Connect() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    peers_.push_back(fd);
    return fd;
  }
  void TearDown() override {
    for (int fd : peers_) ::close(fd);
  }

 private:
  std::vector<int> peers_;
};

// What a peer finds without waiting: its answer, "open" while nothing came,
// "closed" once the other end closed.
std::string Answer(int fd) {
  char buffer[16];
  const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got < 0) return errno == EAGAIN ? "open" : "error";
  return got == 0 ? "closed" : std::string(buffer, static_cast<std::size_t>(got));
}

TEST_F(HandOverTest, LinkReachesTheRunningProgramAndIsAnswered) {
  auto listener = HandOverListener::Listen(path);
  ASSERT_TRUE(listener);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (std::string text :
       {std::string("ircs://h:7000/#a,#b"), std::string(kMaxHandOverText, 'x')}) {
    HandOverResult result{};
    EXPECT_EQ(HandOverServed(*listener, text, result), std::vector<std::string>{text});
    EXPECT_EQ(result, HandOverResult::Taken);
  }
  EXPECT_TRUE(listener->Take(Clock::now()).empty());  // no one waits: returns at once
}

TEST_F(HandOverTest, OneListenerAtATimeAndItsSocketGoesWithIt) {
  auto first = HandOverListener::Listen(path);
  ASSERT_TRUE(first);
  EXPECT_FALSE(HandOverListener::Listen(path));  // the running program keeps it
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(HandOverLink(path, "irc://h"), HandOverResult::NobodyListens);  // nobody runs now
}

TEST_F(HandOverTest, SocketLeftByAnEndedProgramIsTakenOver) {
  {
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);  // bound, never listened: what a crash leaves
  }
  auto listener = HandOverListener::Listen(path);
  ASSERT_TRUE(listener);
  HandOverResult result{};
  EXPECT_EQ(HandOverServed(*listener, "irc://h", result), std::vector<std::string>{"irc://h"});
}

// A text that cannot go in one line is not sent; that a program runs is
// told apart from nobody running, where the caller starts and refuses the
// link itself.
TEST_F(HandOverTest, UnsafeTextsAndFoldersAreRefused) {
  const std::string lineBreak = "irc://h\nLINK irc://evil";
  const std::string tooLong(kMaxHandOverText + 1, 'x');
  EXPECT_EQ(HandOverLink(path, lineBreak), HandOverResult::NobodyListens);
  EXPECT_EQ(HandOverLink(path, tooLong), HandOverResult::NobodyListens);
  auto listener = HandOverListener::Listen(path);
  ASSERT_TRUE(listener);
  for (const std::string& text : {lineBreak, std::string("irc://h\r"), tooLong}) {
    EXPECT_FALSE(HandOverProblem(text).empty());
    EXPECT_EQ(HandOverLink(path, text), HandOverResult::NotCarried);
  }
  EXPECT_TRUE(listener->Take(Clock::now()).empty());
  EXPECT_EQ(listener->WaitingPeers(), 0u);  // they closed without a line
  EXPECT_TRUE(HandOverProblem(std::string(kMaxHandOverText, 'x')).empty());
  // A program that runs but takes nothing in is not a program that is absent.
  EXPECT_EQ(HandOverLink(path, "irc://h", std::chrono::milliseconds(50)),
            HandOverResult::Unanswered);
  ::chmod(folder.path.c_str(), 0777);
  EXPECT_EQ(HandOverLink(path, "irc://h"), HandOverResult::NobodyListens);
  EXPECT_FALSE(HandOverListener::Listen(folder.File("other.socket")));
}

// Eight peers that connect and send nothing cost the tick nothing: one call
// answers the peer behind them, and they stay open, unanswered, until their
// time is up.
TEST_F(HandOverTest, SilentPeersDoNotHoldTheTick) {
  auto listener = HandOverListener::Listen(path);
  ASSERT_TRUE(listener);
  std::vector<int> silent;
  for (int k = 0; k < 8; ++k) silent.push_back(Connect());
  const int talker = Connect();
  const std::string line = "LINK irc://h/#a\n";
  ASSERT_EQ(::send(talker, line.data(), line.size(), 0), static_cast<ssize_t>(line.size()));
  const Clock::time_point now = Clock::now();
  EXPECT_EQ(listener->Take(now), std::vector<std::string>{"irc://h/#a"});
  EXPECT_EQ(Answer(talker), "OK\n");
  EXPECT_EQ(listener->WaitingPeers(), 8u);
  for (int fd : silent) EXPECT_EQ(Answer(fd), "open");
  EXPECT_TRUE(listener->Take(now + kHandOverPeerTime - std::chrono::milliseconds(1)).empty());
  EXPECT_EQ(listener->WaitingPeers(), 8u);
  EXPECT_TRUE(listener->Take(now + kHandOverPeerTime).empty());
  EXPECT_EQ(listener->WaitingPeers(), 0u);
  for (int fd : silent) EXPECT_EQ(Answer(fd), "closed");
}

// A line may come over several ticks; one longer than a line may be, or
// without the word, is closed unanswered.
TEST_F(HandOverTest, PeersAreReadAsTheirBytesCome) {
  auto listener = HandOverListener::Listen(path);
  ASSERT_TRUE(listener);
  const Clock::time_point now = Clock::now();
  const int slow = Connect();
  ASSERT_EQ(::send(slow, "LINK irc:", 9, 0), 9);
  EXPECT_TRUE(listener->Take(now).empty());
  EXPECT_EQ(Answer(slow), "open");
  ASSERT_EQ(::send(slow, "//h\n", 4, 0), 4);
  EXPECT_EQ(listener->Take(now), std::vector<std::string>{"irc://h"});
  EXPECT_EQ(Answer(slow), "OK\n");

  const int flood = Connect();
  const std::string overlong = "LINK " + std::string(kMaxHandOverText + 1, 'x');
  ASSERT_EQ(::send(flood, overlong.data(), overlong.size(), 0),
            static_cast<ssize_t>(overlong.size()));
  const int stranger = Connect();
  ASSERT_EQ(::send(stranger, "JOIN #a\n", 8, 0), 8);
  EXPECT_TRUE(listener->Take(now).empty());
  EXPECT_EQ(listener->WaitingPeers(), 0u);
  EXPECT_EQ(Answer(flood), "closed");
  EXPECT_EQ(Answer(stranger), "closed");
}

// Two programs starting at the same moment: one takes the name, the other
// finds it running, in every round.
TEST_F(HandOverTest, TwoStartsAtTheSameMomentOneListens) {
  int bothListened = 0;
  for (int round = 0; round < 1000; ++round) {
    std::unique_ptr<HandOverListener> listeners[2];
    std::latch start(2);
    std::thread other([&] {
      start.arrive_and_wait();
      listeners[1] = HandOverListener::Listen(path);
    });
    start.arrive_and_wait();
    listeners[0] = HandOverListener::Listen(path);
    other.join();
    EXPECT_TRUE(listeners[0] || listeners[1]);
    if (listeners[0] && listeners[1]) ++bothListened;
  }
  EXPECT_EQ(bothListened, 0);
}

// Even with the folder and socket opened up, another user is not heard.
TEST_F(HandOverTest, AnotherUserIsNotHeard) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  auto listener = HandOverListener::Listen(path);
  ASSERT_TRUE(listener);
  ::chmod(folder.path.c_str(), 0755);
  ::chmod(path.c_str(), 0666);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setuid(65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(4);
    const char message[] = "LINK irc://evil\n";
    if (::send(fd, message, sizeof message - 1, 0) < 0) ::_exit(5);
    char answer[8];
    ::_exit(::recv(fd, answer, sizeof answer, 0) > 0 ? 6 : 0);
  }
  pollfd ready{listener->Descriptor(), POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 5000), 1);
  EXPECT_TRUE(listener->Take(Clock::now()).empty());
  EXPECT_EQ(listener->WaitingPeers(), 0u);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);  // connected, sent, and got no answer
}

}  // namespace
}  // namespace zelko
