// One received line and what the interpreter must make of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/text.h"
#include "tests/unit/protocol/interpreter_harness.h"

namespace zelko {

struct LineCase {
  std::string name;  // what the case shows
  std::string line;
  std::string display;  // display[1]
  RouteCode code = RouteServer;
  std::string target = "";
  std::vector<std::string> sent = {};  // texts given to SendLine, in order
  std::string secondText = "";
};

inline void ExpectLine(InterpreterHarness& h, const LineCase& c) {
  SCOPED_TRACE(c.name + ": " + c.line);
  h.sender.Clear();
  const ServerLineResult r = h.Run(c.line);
  EXPECT_EQ(r.Display(1), c.display);
  EXPECT_EQ(r.code, c.code);
  EXPECT_EQ(r.target, c.target);
  EXPECT_EQ(r.secondText, c.secondText);
  EXPECT_EQ(h.sender.Texts(), c.sent);
}

// Each case on a fresh interpreter (ownNick "me", ServerName "srv").
inline void ExpectEach(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    InterpreterHarness h;
    ExpectLine(h, c);
  }
}

}  // namespace zelko
