#include "platform/hand_over.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/support/temp_dir.h"

namespace zelko {
namespace {

class HandOverTest : public testing::Test {
 protected:
  TempDir folder;  // mkdtemp: mode 0700, ours
  std::string path = HandOverPath(folder.path);

  // One peer served on a thread while the test hands a link over.
  std::optional<std::string> HandOverServed(HandOverListener& listener, std::string_view text,
                                            bool& answered) {
    std::optional<std::string> taken;
    std::thread serve([&] {
      pollfd ready{listener.Descriptor(), POLLIN, 0};
      if (::poll(&ready, 1, 5000) == 1) taken = listener.Take();
    });
    answered = HandOverLink(path, text);
    serve.join();
    return taken;
  }
};

TEST_F(HandOverTest, LinkReachesTheRunningProgramAndIsAnswered) {
  auto listener = HandOverListener::Listen(path);
  ASSERT_TRUE(listener);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (std::string text : {std::string("ircs://h:7000/#a,#b"), std::string(kMaxHandOverText, 'x')}) {
    bool answered = false;
    EXPECT_EQ(HandOverServed(*listener, text, answered), text);
    EXPECT_TRUE(answered);
  }
  EXPECT_FALSE(listener->Take());  // no one waits: returns at once
}

TEST_F(HandOverTest, OneListenerAtATimeAndItsSocketGoesWithIt) {
  auto first = HandOverListener::Listen(path);
  ASSERT_TRUE(first);
  EXPECT_FALSE(HandOverListener::Listen(path));  // the running program keeps it
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(HandOverLink(path, "irc://h"));   // nobody runs now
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
  bool answered = false;
  EXPECT_EQ(HandOverServed(*listener, "irc://h", answered), "irc://h");
}

TEST_F(HandOverTest, UnsafeTextsAndFoldersAreRefused) {
  auto listener = HandOverListener::Listen(path);
  ASSERT_TRUE(listener);
  EXPECT_FALSE(HandOverLink(path, "irc://h\nLINK irc://evil"));
  EXPECT_FALSE(HandOverLink(path, std::string(kMaxHandOverText + 1, 'x')));
  ::chmod(folder.path.c_str(), 0777);
  EXPECT_FALSE(HandOverLink(path, "irc://h"));
  EXPECT_FALSE(HandOverListener::Listen(folder.File("other.socket")));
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
  EXPECT_FALSE(listener->Take());
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);  // connected, sent, and got no answer
}

}  // namespace
}  // namespace zelko
