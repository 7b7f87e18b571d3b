#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace zelko {

namespace {

// A signal handler can reach nothing but a process-wide value: the pipe.
int stopPipe[2] = {-1, -1};

extern "C" void NoteStopSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t ignored = ::write(stopPipe[1], &number, 1);
  errno = saved;
}

void Ignore(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void IgnoreSigpipe() { Ignore(SIGPIPE); }

void IgnoreFileSizeSignal() { Ignore(SIGXFSZ); }

bool CatchStopSignals() {
  if (stopPipe[0] < 0 && ::pipe2(stopPipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  return true;
}

int TakeStopSignal() {
  if (stopPipe[0] < 0) return 0;
  unsigned char number = 0;
  int taken = 0;
  while (::read(stopPipe[0], &number, 1) == 1) taken = number;  // the pipe is emptied
  return taken;
}

int StopSignalDescriptor() { return stopPipe[0]; }

}  // namespace zelko
