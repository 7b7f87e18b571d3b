// A line's text without its formatting codes (bold, colour and the rest, with
// the digits and commas that belong to a colour code): what the history
// searches and what a log holds when it keeps no formatting. The window
// layer reads the same codes for their styles (ui/display/formatting.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelko {

// The bytes that begin a code.
inline constexpr std::string_view kFormattingCodes = "\x02\x03\x04\x0f\x11\x16\x1d\x1e\x1f";

// True when `text` holds a byte of kFormattingCodes: one pass over the text
// (find_first_of searches the set again for every byte, on every line shown).
constexpr bool HoldsFormatting(std::string_view text) {
  constexpr std::uint32_t kCodeBits = [] {
    std::uint32_t bits = 0;
    for (char code : kFormattingCodes) bits |= std::uint32_t{1} << static_cast<unsigned char>(code);
    return bits;
  }();
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 && ((kCodeBits >> byte) & 1u) != 0) return true;
  }
  return false;
}

std::string WithoutFormatting(std::string_view raw);

}  // namespace zelko
