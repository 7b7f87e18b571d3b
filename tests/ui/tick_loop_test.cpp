// The tick loop wakes on a readable connection, and a connection that is
// left unread never spins it.
#include "ui/frame/tick_loop.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QString>
#include <array>

namespace zelko {
namespace {

// Qt's warnings while alive.
class WarningCatcher {
 public:
  WarningCatcher() : previous_(qInstallMessageHandler(&Catch)) { caught().clear(); }
  ~WarningCatcher() { qInstallMessageHandler(previous_); }
  WarningCatcher(const WarningCatcher&) = delete;
  WarningCatcher& operator=(const WarningCatcher&) = delete;
  static QStringList& caught() {
    static QStringList messages;
    return messages;
  }

 private:
  static void Catch(QtMsgType, const QMessageLogContext&, const QString& message) {
    caught() << message;
  }
  QtMessageHandler previous_;
};

class SocketPair {
 public:
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends_.data()), 0); }
  ~SocketPair() {
    if (ends_[0] >= 0) ::close(ends_[0]);
    ::close(ends_[1]);
  }
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;
  int Read() const { return ends_[0]; }
  // The reading end goes, as a connection closed between ticks closes its socket.
  void CloseRead() {
    ::close(ends_[0]);
    ends_[0] = -1;
  }
  void Send() const { ASSERT_EQ(::write(ends_[1], "x", 1), 1); }

 private:
  std::array<int, 2> ends_{-1, -1};
};

TEST(TickLoop, ReadableSocketTicksWithoutWaitingForTheTimer) {
  SocketPair pair;
  int ticks = 0;
  TTickLoop loop([&] {
    char byte = 0;
    if (::read(pair.Read(), &byte, 1) == 1) ++ticks;
    return false;
  });
  loop.Start();
  loop.WakeOnReadable([&] { return std::vector<int>{pair.Read()}; });
  pair.Send();
  // One pass of the event loop, without waiting: the timer's 10 ms are not
  // waited for.
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 1);
  loop.Stop();
}

TEST(TickLoop, UnreadSocketDoesNotSpinTheLoop) {
  SocketPair pair;
  pair.Send();  // readable for good: the tick never reads it
  int ticks = 0;
  TTickLoop loop([&] {
    ++ticks;
    return false;
  });
  loop.Start();
  loop.WakeOnReadable([&] { return std::vector<int>{pair.Read()}; });
  // A thousand passes without waiting take a few milliseconds: a loop that
  // ticked on each would tick a thousand times, the timer's ticks are few.
  for (int pass = 0; pass < 1000; ++pass) QCoreApplication::processEvents();
  EXPECT_LT(ticks, 500);
  loop.Stop();
}

// A connection closed outside a tick (a typed command) leaves no watch on
// its socket for the loop to wait on: the descriptor is asked again first.
TEST(TickLoop, ASocketClosedBetweenTicksIsNotWaitedOn) {
  SocketPair pair;
  bool open = true;
  TTickLoop loop([] { return false; });
  loop.Start();
  loop.WakeOnReadable([&] { return std::vector<int>{open ? pair.Read() : -1}; });
  WarningCatcher warnings;
  pair.CloseRead();
  open = false;
  // Passes that wait (for the timer's ticks at the latest), as the program's loop does.
  for (int pass = 0; pass < 3; ++pass)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_TRUE(WarningCatcher::caught().isEmpty())
      << WarningCatcher::caught().join("; ").toStdString();
  loop.Stop();
}

}  // namespace
}  // namespace zelko
