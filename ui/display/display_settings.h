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
  // Bytes kept per window, whatever the lines, and by all windows together.
  std::size_t scrollbackBytes = std::size_t{5} << 20;
  std::size_t scrollbackTotalBytes = std::size_t{256} << 20;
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
  settings.scrollbackBytes = static_cast<std::size_t>(std::max<std::int64_t>(1, options.scrollbackMiB)) << 20;
  settings.scrollbackTotalBytes =
      static_cast<std::size_t>(std::max<std::int64_t>(1, options.scrollbackTotalMiB)) << 20;
  return settings;
}

}  // namespace zelko
