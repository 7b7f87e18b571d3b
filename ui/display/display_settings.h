// How the window layer shows and takes text: the display settings of
// ZELKO.CFG as a pane reads them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/options.h"

namespace zelko {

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

inline DisplaySettings DisplaySettingsOf(const Options& options) {
  DisplaySettings settings;
  settings.showColours = options.showColours;
  settings.timestamps = options.timestamps;
  settings.wrap = options.wrap;
  settings.nickColours = options.nickColours;
  settings.highlightWords = options.highlightWords;
  settings.notifications = options.notifications;
  settings.scrollbackLines = static_cast<std::size_t>(std::max<std::int64_t>(0, options.scrollbackLines));
  return settings;
}

}  // namespace zelko
