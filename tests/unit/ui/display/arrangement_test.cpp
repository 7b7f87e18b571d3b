// The arithmetic of arranging windows, without any window.
#include "ui/display/arrangement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelko {

void PrintTo(const Box& b, std::ostream* out) {
  *out << "{" << b.x << "," << b.y << " " << b.width << "x" << b.height << "}";
}
void PrintTo(const Spot& s, std::ostream* out) { *out << "(" << s.x << "," << s.y << ")"; }

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr Box kArea{0, 0, 600, 400};

TEST(Arrangement, TilingFillsANearSquareGridAndTheLastRowSharesItsWidth) {
  EXPECT_THAT(TileBoxes(0, kArea), IsEmpty());
  EXPECT_THAT(TileBoxes(1, kArea), ElementsAre(Box{0, 0, 600, 400}));
  EXPECT_THAT(TileBoxes(2, kArea), ElementsAre(Box{0, 0, 300, 400}, Box{300, 0, 300, 400}));
  EXPECT_THAT(TileBoxes(3, kArea),
              ElementsAre(Box{0, 0, 300, 200}, Box{300, 0, 300, 200}, Box{0, 200, 600, 200}));
  EXPECT_THAT(TileBoxes(4, kArea), ElementsAre(Box{0, 0, 300, 200}, Box{300, 0, 300, 200},
                                               Box{0, 200, 300, 200}, Box{300, 200, 300, 200}));
  // Five: three columns, two rows; the second row's two windows share it.
  EXPECT_THAT(TileBoxes(5, kArea),
              ElementsAre(Box{0, 0, 200, 200}, Box{200, 0, 200, 200}, Box{400, 0, 200, 200},
                          Box{0, 200, 300, 200}, Box{300, 200, 300, 200}));
  // The area's own place counts.
  EXPECT_THAT(TileBoxes(2, Box{10, 20, 600, 400}),
              ElementsAre(Box{10, 20, 300, 400}, Box{310, 20, 300, 400}));
}

TEST(Arrangement, TiledWindowsStayInsideTheArea) {
  for (int count = 1; count <= 256; ++count) {
    for (const Box& box : TileBoxes(count, kArea)) {
      ASSERT_GE(box.x, 0) << count;
      ASSERT_LE(box.x + box.width, kArea.width) << count;
      ASSERT_LE(box.Bottom(), kArea.height) << count;
    }
  }
}

TEST(Arrangement, CascadeStepsEachWindowAndBeginsAgainWhenTheStepsRunOut) {
  EXPECT_THAT(CascadeBoxes(0, kArea, 20), IsEmpty());
  EXPECT_THAT(CascadeBoxes(1, kArea, 20), ElementsAre(Box{0, 0, 600, 400}));
  EXPECT_THAT(CascadeBoxes(3, kArea, 20),
              ElementsAre(Box{0, 0, 560, 360}, Box{20, 20, 560, 360}, Box{40, 40, 560, 360}));
  // Many windows: half the area each, and as many places as the other half
  // holds steps (200 / 20 + 1), then from the top again.
  const std::vector<Box> many = CascadeBoxes(25, kArea, 20);
  ASSERT_EQ(many.size(), 25u);
  EXPECT_EQ(many[0], (Box{0, 0, 300, 200}));
  EXPECT_EQ(many[10], (Box{200, 200, 300, 200}));
  EXPECT_EQ(many[11], many[0]);
  EXPECT_EQ(many[24], (Box{40, 40, 300, 200}));
}

TEST(Arrangement, IconsStandInRowsFromTheBottomUp) {
  EXPECT_THAT(IconSpots({}, kArea), IsEmpty());
  const std::vector<Extent> icons(5, Extent{160, 30});
  // Three fit in a row of 600; the fourth begins the row above.
  EXPECT_THAT(IconSpots(icons, kArea),
              ElementsAreArray(
                  {Spot{0, 370}, Spot{160, 370}, Spot{320, 370}, Spot{0, 340}, Spot{160, 340}}));
  // One wider than the area stands alone in its row.
  EXPECT_THAT(IconSpots({{700, 30}, {100, 20}}, kArea), ElementsAre(Spot{0, 370}, Spot{0, 350}));
}

TEST(Arrangement, ANewWindowTakesTheNextOfTenPlacesInTheUpperPart) {
  const Box big{0, 0, 800, 1000};  // room for ten steps below a window of 600
  EXPECT_EQ(NewWindowBox(0, big, 20), (Box{0, 0, 600, 600}));
  EXPECT_EQ(NewWindowBox(3, big, 20), (Box{60, 60, 600, 600}));
  EXPECT_EQ(NewWindowBox(10, big, 20), NewWindowBox(0, big, 20));
  // A small area: the least size, and the places that fit (one here).
  EXPECT_EQ(NewWindowBox(5, Box{0, 0, 200, 150}, 20), (Box{0, 0, 320, 200}));
  EXPECT_EQ(NewWindowBox(-1, big, 20), NewWindowBox(0, big, 20));
}

TEST(Arrangement, TheServerWindowLiesAlongTheBottom) {
  const Box client{0, 0, 800, 600};
  EXPECT_EQ(FirstServerBox(client), (Box{2, 342, 796, 235}));
  EXPECT_EQ(ServerStripBox(client), (Box{1, 347, 798, 230}));
}

TEST(Arrangement, ArrangingStopsAboveAServerStripLowInTheArea) {
  const Box viewport{0, 0, 800, 600};
  EXPECT_EQ(ArrangingArea(viewport, std::nullopt), viewport);
  EXPECT_EQ(ArrangingArea(viewport, 347), (Box{0, 0, 800, 347}));
  EXPECT_EQ(ArrangingArea(viewport, 200), (Box{0, 0, 800, 200}));
  EXPECT_EQ(ArrangingArea(viewport, 199), viewport) << "a strip in the upper third is left over";
}

}  // namespace
}  // namespace zelko
