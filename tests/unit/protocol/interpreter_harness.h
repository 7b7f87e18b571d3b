// An interpreter with its state, the user's settings and a recording sender.
// Free of the test framework, so the benchmark and the fuzz target use it too.
#pragma once

#include <string>
#include <string_view>

#include "protocol/interpreter.h"
#include "tests/support/recording_sender.h"

namespace zelko {

struct InterpreterHarness {
  InterpreterHarness() { state.ServerName = "srv"; }

  ServerLineResult Run(std::string_view line) {
    return InterpretServerLine(ReceiveBuffer::FromLine(line), env);
  }

  InterpreterState state;
  std::string ownNick = "me";
  std::string realName = "Real Me";
  RecordingSender sender;
  LocalTime time{9, 5};
  InterpreterEnv env{state, ownNick, realName, sender, [this] { return time; }};
};

}  // namespace zelko
