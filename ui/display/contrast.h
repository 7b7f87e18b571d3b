// Colours kept readable on a dark background: a formatting colour chosen
// for a light pane (black, navy, dark red) is lightened on a dark one until
// it reaches the contrast text needs (WCAG's 4.5 for normal text).
#pragma once

#include <cstdint>

namespace zelko {

inline constexpr double kTextContrast = 4.5;

// `colour` (0xRRGGBB) as it is when it reaches `least` against
// `background`; otherwise mixed with white, step by step, until it does
// (white where nothing less does).
std::uint32_t ReadableColour(std::uint32_t colour, std::uint32_t background,
                             double least = kTextContrast);

}  // namespace zelko
