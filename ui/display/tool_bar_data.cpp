#include "ui/display/tool_bar_data.h"

#include <cstddef>

namespace zelko {
namespace {

std::uint16_t WordAt(std::string_view bytes, std::size_t offset) {
  const auto low = static_cast<unsigned char>(bytes[offset]);
  const auto high = static_cast<unsigned char>(bytes[offset + 1]);
  return static_cast<std::uint16_t>(low | (high << 8));
}

}  // namespace

std::optional<std::vector<ToolBarEntry>> ParseToolBarData(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  const std::size_t count = WordAt(bytes, 0);
  if (bytes.size() < 2 + 4 * count) return std::nullopt;
  std::vector<ToolBarEntry> entries;
  entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t offset = 2 + 4 * i;
    entries.push_back({WordAt(bytes, offset), WordAt(bytes, offset + 2)});
  }
  return entries;
}

}  // namespace zelko
