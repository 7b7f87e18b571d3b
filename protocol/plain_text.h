// A line's text without its formatting codes (bold, colour and the rest, with
// the digits and commas that belong to a colour code): what the history
// searches and what a log holds when it keeps no formatting. The window
// layer reads the same codes for their styles (ui/display/formatting.h).
#pragma once

#include <string>
#include <string_view>

namespace zelko {

// The bytes that begin a code.
inline constexpr std::string_view kFormattingCodes = "\x02\x03\x04\x0f\x11\x16\x1d\x1e\x1f";

std::string WithoutFormatting(std::string_view raw);

}  // namespace zelko
