#include "platform/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace zelko {
namespace {

// Each case runs in a child of its own: the handlers are the process's.
TEST(StopSignalsTest, EachStopSignalIsNotedOnceAndASecondEndsAtOnce) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    EXPECT_EXIT(
        {
          if (!CatchStopSignals()) std::_Exit(1);
          if (TakeStopSignal() != 0) std::_Exit(2);
          std::raise(signal);
          if (TakeStopSignal() != signal) std::_Exit(3);
          if (TakeStopSignal() != 0) std::_Exit(4);
          std::raise(signal);  // the default action now
          std::_Exit(5);
        },
        ::testing::KilledBySignal(signal), "")
        << signal;
  }
}

}  // namespace
}  // namespace zelko
