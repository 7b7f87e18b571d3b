#include "ui/display/nick_colour.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "protocol/server_features.h"

namespace zelko {

namespace {

// Hues in degrees, spread so that neighbours in the table differ clearly.
constexpr std::array<double, kNickColours> kHues = {0,   210, 120, 300, 30, 180, 270, 60,
                                                    345, 150, 240, 90,  15, 195, 285, 45};
constexpr double kSaturation = 0.7;

double Channel(std::uint32_t rgb, int shift) {
  const double c = static_cast<double>((rgb >> shift) & 0xFF) / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t rgb) {
  return 0.2126 * Channel(rgb, 16) + 0.7152 * Channel(rgb, 8) + 0.0722 * Channel(rgb, 0);
}

std::uint32_t FromHsl(double hue, double saturation, double lightness) {
  const double c = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const double h = hue / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (h < 1) {
    r = c;
    g = x;
  } else if (h < 2) {
    r = x;
    g = c;
  } else if (h < 3) {
    g = c;
    b = x;
  } else if (h < 4) {
    g = x;
    b = c;
  } else if (h < 5) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  const double m = lightness - c / 2;
  const auto byte = [m](double v) {
    return static_cast<std::uint32_t>(std::clamp(std::lround((v + m) * 255.0), 0L, 255L));
  };
  return byte(r) << 16 | byte(g) << 8 | byte(b);
}

std::uint32_t HashOf(std::string_view nick) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : nick) {
    hash ^= static_cast<unsigned char>(FoldCase(c, CaseMapping::Rfc1459));
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// From a middle lightness the colour is darkened on a light background and
// lightened on a dark one until it reads well; on a background where no
// lightness of the hue does, the best one found.
NickPalette NickPaletteFor(std::uint32_t background) {
  const bool lightBackground = Luminance(background) > 0.18;
  NickPalette palette{};
  for (std::size_t k = 0; k < kNickColours; ++k) {
    std::uint32_t best = FromHsl(kHues[k], kSaturation, 0.5);
    double bestContrast = ContrastRatio(best, background);
    for (int step = 1; step <= 50 && bestContrast < kNickContrast; ++step) {
      const double lightness = lightBackground ? 0.5 - step * 0.01 : 0.5 + step * 0.01;
      const std::uint32_t colour = FromHsl(kHues[k], kSaturation, lightness);
      const double contrast = ContrastRatio(colour, background);
      if (contrast > bestContrast) {
        best = colour;
        bestContrast = contrast;
      }
    }
    palette[k] = best;
  }
  return palette;
}

std::size_t NickColourIndex(std::string_view nick) { return HashOf(nick) % kNickColours; }

std::uint32_t NickColour(std::string_view nick, std::uint32_t background) {
  return NickPaletteFor(background)[NickColourIndex(nick)];
}

}  // namespace zelko
