// Where the frame puts its windows: tiling, cascading, the row of icons, a
// new window's place and the server window's strip. Plain arithmetic on
// rectangles in the window area's coordinates; the frame applies it.
#pragma once

#include <optional>
#include <vector>

namespace zelko {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  int Bottom() const { return y + height; }  // the first row below the box
  bool operator==(const Box&) const = default;
};

struct Spot {
  int x = 0, y = 0;
  bool operator==(const Spot&) const = default;
};

struct Extent {
  int width = 0, height = 0;
};

// A grid as near to square as the count allows, filling the area, rows
// first; the last row's windows share its width.
std::vector<Box> TileBoxes(int count, Box area);

// Each window `step` lower and further right than the one before, all of one
// size that leaves room for the steps (at least half the area); when the
// steps run out of room they begin again at the top.
std::vector<Box> CascadeBoxes(int count, Box area, int step);

// Minimised windows of these sizes, in order, stand in a row along the
// bottom of the area, further rows above it.
std::vector<Spot> IconSpots(const std::vector<Extent>& icons, Box area);

// A new channel or query window after `earlier` others: three quarters of the
// area's width and three fifths of its height, cascaded by `step` over at
// most ten places in its upper part.
Box NewWindowBox(int earlier, Box area, int step);

// The server window as it first opens, and the strip along the bottom of the
// frame's client area it returns to when windows are arranged.
Box FirstServerBox(Box client);
Box ServerStripBox(Box client);

// The part of the window area that arranging uses: above the server strip
// (when it begins below the area's first third), so that no arranged window
// ends up wholly behind the strip.
Box ArrangingArea(Box viewport, std::optional<int> serverTop);

}  // namespace zelko
