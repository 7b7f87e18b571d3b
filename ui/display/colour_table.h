// The colours that the \x03 code numbers: 0 to 15 as every client has them,
// 16 to 98 the extended table most clients share. 99 means "no colour".
#pragma once

#include <cstdint>

namespace zelko {

inline constexpr int kPaletteSize = 99;

// 0xRRGGBB of a colour number 0..98.
std::uint32_t PaletteColour(int number);

}  // namespace zelko
