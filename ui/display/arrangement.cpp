#include "ui/display/arrangement.h"

#include <algorithm>
#include <cmath>

namespace zelko {

std::vector<Box> TileBoxes(int count, Box area) {
  std::vector<Box> boxes;
  if (count <= 0) return boxes;
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  const int rows = (count + columns - 1) / columns;
  const int height = area.height / rows;
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const int inRow = row == rows - 1 ? count - row * columns : columns;
    const int width = area.width / inRow;
    boxes.push_back({area.x + (i % columns) * width, area.y + row * height, width, height});
  }
  return boxes;
}

std::vector<Box> CascadeBoxes(int count, Box area, int step) {
  std::vector<Box> boxes;
  if (count <= 0) return boxes;
  step = std::max(1, step);
  const int width = std::max(area.width / 2, area.width - (count - 1) * step);
  const int height = std::max(area.height / 2, area.height - (count - 1) * step);
  const int places = std::max(1, std::min(area.width - width, area.height - height) / step + 1);
  for (int i = 0; i < count; ++i) {
    const int slot = i % places;
    boxes.push_back({area.x + slot * step, area.y + slot * step, width, height});
  }
  return boxes;
}

std::vector<Spot> IconSpots(const std::vector<Extent>& icons, Box area) {
  std::vector<Spot> spots;
  int x = 0;
  int y = area.Bottom();
  int rowHeight = 0;
  for (const Extent& icon : icons) {
    if (x > 0 && x + icon.width > area.width) {
      x = 0;
      y -= rowHeight;
    }
    rowHeight = std::max(rowHeight, icon.height);
    spots.push_back({area.x + x, y - icon.height});
    x += icon.width;
  }
  return spots;
}

Box NewWindowBox(int earlier, Box area, int step) {
  step = std::max(1, step);
  const int width = std::max(320, area.width * 3 / 4);
  const int height = std::max(200, area.height * 3 / 5);
  const int places = std::max(1, std::min(10, (area.height - height) / step));
  const int slot = std::max(0, earlier) % places;
  return {area.x + slot * step, area.y + slot * step, width, height};
}

Box FirstServerBox(Box client) {
  const int w = client.width, h = client.height;
  return {client.x + 2, client.y + h - h / 3 - 58, w - 4, h / 3 + 35};
}

Box ServerStripBox(Box client) {
  const int w = client.width, h = client.height;
  return {client.x + 1, client.y + h - h / 3 - 53, w - 2, h / 3 + 30};
}

Box ArrangingArea(Box viewport, std::optional<int> serverTop) {
  if (serverTop && *serverTop >= viewport.height / 3) {
    viewport.height = *serverTop - viewport.y;
  }
  return viewport;
}

}  // namespace zelko
