// How the window layer shows and takes text: the display settings of
// ZELKO.CFG as a pane reads them. Their defaults are the key table's: made
// with DisplaySettingsOf(DefaultOptions()), never spelled here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/options.h"

namespace zelko {

struct DisplaySettings {
  bool showColours{};  // no: formatting codes stripped, text plain
  TimestampForm timestamps{};
  bool wrap{};  // no: one line, the sideways scroll bar
  bool nickColours{};
  std::vector<std::string> highlightWords;
  bool notifications{};
  // Lines kept per window; 0: the pane keeps its last 32,767 characters.
  std::size_t scrollbackLines{};
  // Bytes kept per window, whatever the lines, and by all windows together.
  std::size_t scrollbackBytes{};
  std::size_t scrollbackTotalBytes{};
  bool operator==(const DisplaySettings&) const = default;
};

inline DisplaySettings DisplaySettingsOf(const Options& options) {
  DisplaySettings settings;
  settings.showColours = options.showColours;
  settings.timestamps = options.timestamps;
  settings.wrap = options.wrap;
  settings.nickColours = options.nickColours;
  settings.highlightWords = options.highlightWords;
  settings.notifications = options.notifications;
  settings.scrollbackLines =
      static_cast<std::size_t>(std::max<std::int64_t>(0, options.scrollbackLines));
  settings.scrollbackBytes =
      static_cast<std::size_t>(std::max<std::int64_t>(1, options.scrollbackMiB)) << 20;
  settings.scrollbackTotalBytes =
      static_cast<std::size_t>(std::max<std::int64_t>(1, options.scrollbackTotalMiB)) << 20;
  return settings;
}

}  // namespace zelko
