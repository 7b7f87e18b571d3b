// A paste into the input line that holds line breaks: the lines it makes
// with what the input line held around the cursor. Beyond a few lines the
// person is asked before they are sent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

// A paste of more lines than this asks first.
inline constexpr std::size_t kPasteLinesWithoutAsking = 3;

bool HoldsLineBreak(std::string_view text);

// The lines of `before` + `pasted` + `after`, split at CR LF, CR or LF;
// empty lines (and lines of spaces only) are left out, as Enter on an empty
// input line sends nothing.
std::vector<std::string> PastedLines(std::string_view before, std::string_view pasted,
                                     std::string_view after);

}  // namespace zelko
