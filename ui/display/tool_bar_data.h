// The ToolBarData layout format: a 16-bit count N, then N entries of two
// 16-bit words (least significant byte first): a picture's bitmap id, or 0
// for a gap, and the command id, or for a gap its extent in pixels. Whatever
// follows entry N is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zelko {

struct ToolBarEntry {
  std::uint16_t picture = 0;  // 0: a gap
  std::uint16_t second = 0;   // the command id, or a gap's extent
};

// Nothing when the data is shorter than its count says: a damaged layout is
// not half built.
std::optional<std::vector<ToolBarEntry>> ParseToolBarData(std::string_view bytes);

}  // namespace zelko
