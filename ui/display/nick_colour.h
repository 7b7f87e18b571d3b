// The colour a sender's nick is drawn in: chosen from the nick alone (the
// same nick, in any case, always gets the same hue) and made light or dark
// enough to read on the pane's background.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zelko {

inline constexpr std::size_t kNickColours = 16;
using NickPalette = std::array<std::uint32_t, kNickColours>;

// Colours are 0xRRGGBB. The palette is worked out once per background; the
// nick picks its entry.
NickPalette NickPaletteFor(std::uint32_t background);
std::size_t NickColourIndex(std::string_view nick);
std::uint32_t NickColour(std::string_view nick, std::uint32_t background);

// The WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// The contrast a nick colour reaches on any background where that is possible.
inline constexpr double kNickContrast = 4.5;

}  // namespace zelko
