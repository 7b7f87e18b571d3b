// What a fuzz target checks of the code under test: a failed requirement
// ends the run with its line, so libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Require(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "requirement of line %d failed\n", line);
  std::abort();
}
