// How the window layer shows and takes text; one set for the whole program.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zelko {

enum class TimestampForm { Off, HoursMinutes, HoursMinutesSeconds };

struct DisplaySettings {
  bool showColours = true;          // no: formatting codes stripped, text plain
  TimestampForm timestamps = TimestampForm::HoursMinutes;
  bool wrap = true;                 // no: one line, the sideways scroll bar
  bool nickColours = true;
  std::vector<std::string> highlightWords;
  bool notifications = true;
  // Lines kept per window; 0: the pane keeps its last 32,767 characters.
  std::size_t scrollbackLines = 10000;
};

}  // namespace zelko
