// The wire form of one outgoing line.
#pragma once

#include <string>
#include <string_view>

#include "protocol/text.h"

namespace zelko {

// NUL, CR and LF become spaces (so no text can split one protocol line into
// two or hide the terminator), the text is cut so that the terminator still
// fits in `max` bytes (255 unless said otherwise), and kLineTerminator is added.
// A tag section in front (up to kMaxClientTags bytes with its '@') is kept
// whole and not counted in `max`.
inline constexpr std::size_t kMaxClientTags = 4094;
std::string ProtocolLine(std::string_view text, std::size_t max = kMaxText);

}  // namespace zelko
