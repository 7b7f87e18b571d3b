// `zelko --search TEXT`: the history's matching lines, oldest first, one a
// line ("YYYY-MM-DD HH:MM:SS NETWORK WINDOW TEXT", the text as its window
// showed it without formatting codes), read while a running client may be
// writing the store, and no window opened.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "core/records/history_line.h"

namespace zelko {

inline constexpr int kSearchMatched = 0;
inline constexpr int kSearchNothing = 1;
inline constexpr int kSearchFailed = 2;

// The line as printed (without its line break).
std::string SearchResultLine(const HistoryLine& line);
// Prints the matches of `text` in the store at `storePath` to `out`, what
// went wrong to `problems`; the exit status.
int PrintHistorySearch(const std::string& storePath, std::string_view text, std::ostream& out,
                       std::ostream& problems);

}  // namespace zelko
