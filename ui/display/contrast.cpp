#include "ui/display/contrast.h"

#include <cmath>

#include "ui/display/nick_colour.h"

namespace zelko {

namespace {

constexpr int kSteps = 40;

std::uint32_t MixedWithWhite(std::uint32_t colour, double share) {
  std::uint32_t mixed = 0;
  for (const int shift : {16, 8, 0}) {
    const double channel = static_cast<double>((colour >> shift) & 0xFF);
    const auto value = static_cast<std::uint32_t>(std::lround(channel + (255.0 - channel) * share));
    mixed |= value << shift;
  }
  return mixed;
}

}  // namespace

std::uint32_t ReadableColour(std::uint32_t colour, std::uint32_t background, double least) {
  for (int step = 0; step <= kSteps; ++step) {
    const std::uint32_t mixed = MixedWithWhite(colour, static_cast<double>(step) / kSteps);
    if (ContrastRatio(mixed, background) >= least) return mixed;
  }
  return 0xFFFFFF;
}

}  // namespace zelko
