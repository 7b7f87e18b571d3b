// Colours on the dark theme's background: every formatting colour and every
// nick colour reads with at least the contrast text needs, and the theme's
// own text colours do on their backgrounds.
#include "ui/display/contrast.h"

#include <gtest/gtest.h>

#include "ui/display/colour_table.h"
#include "ui/display/nick_colour.h"
#include "ui/display/theme_colours.h"

namespace zelko {
namespace {

// The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminances, so the order of the
// arguments doesn't matter. White on black gives 1.05 / 0.05 = 21, equal colours give 1, and pure
// red, with luminance 0.2126, gives 1.05 / 0.2626, about 4.0, against white.
TEST(Contrast, RatiosAreWcags) {
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);
  EXPECT_NEAR(ContrastRatio(0xFF0000, 0xFFFFFF), 4.0, 0.01);
}

TEST(Contrast, AReadableColourStaysAndOthersAreLightened) {
  const std::uint32_t background = kDarkColours.base;
  EXPECT_EQ(ReadableColour(0xFFFF00, background), 0xFFFF00u);
  EXPECT_EQ(ReadableColour(0xE0E0E0, background), 0xE0E0E0u);
  const std::uint32_t navy = ReadableColour(0x00007F, background);
  EXPECT_NE(navy, 0x00007Fu);
  // Compares the blue byte with the red one: lightening that ended in a plain grey or white would
  // make them equal and fail.
  EXPECT_GT(navy & 0xFF, (navy >> 16) & 0xFF) << "still bluish";
  // Where nothing but white would do, white.
  EXPECT_EQ(ReadableColour(0x000000, 0x808080, 21.0), 0xFFFFFFu);
}

TEST(Contrast, EveryColourReadsOnTheDarkTheme) {
  const std::uint32_t background = kDarkColours.base;
  for (int number = 0; number < kPaletteSize; ++number) {
    // Palette colours are checked after ReadableColour, because dark ones such as 0x00007F don't
    // have to read on the background as they stand.
    const std::uint32_t shown = ReadableColour(PaletteColour(number), background);
    EXPECT_GE(ContrastRatio(shown, background), kTextContrast) << "colour " << number;
  }
  // The step is 0x050505, so this walks 52 greys from black to white, both ends included.
  for (std::uint32_t rgb = 0; rgb <= 0xFFFFFF; rgb += 0x0F0F0F / 3) {
    EXPECT_GE(ContrastRatio(ReadableColour(rgb, background), background), kTextContrast) << rgb;
  }
  // Nick colours are compared as returned, since NickPaletteFor is already given the background.
  for (const std::uint32_t nick : NickPaletteFor(background)) {
    EXPECT_GE(ContrastRatio(nick, background), kTextContrast) << std::hex << nick;
  }
  const DarkColours& c = kDarkColours;
  // Each pair is text first, then what it is drawn on. These go unadjusted into the ratio, so a
  // theme colour that is too faint fails here.
  const std::pair<std::uint32_t, std::uint32_t> pairs[] = {
      {c.text, c.base},          {c.windowText, c.window},         {c.buttonText, c.button},
      {c.link, c.base},          {c.linkVisited, c.base},          {c.placeholder, c.base},
      {c.text, c.alternateBase}, {c.highlightedText, c.highlight},
  };
  for (const auto& [text, under] : pairs) {
    EXPECT_GE(ContrastRatio(text, under), kTextContrast) << std::hex << text << " on " << under;
  }
}

}  // namespace
}  // namespace zelko
