#include "ui/menu_hints.h"

#include <array>
#include <utility>

#include "ui/hint_table.h"

namespace zelko {

namespace {

// Tested in this order, before the window list and the hint table.
constexpr std::array<std::pair<int, std::string_view>, 6> kFixedHints = {{
    {0, StatusIdleText},
    {kExitId, "Leave the Zelko Client for Windows"},
    {kCascadeId, "Cascade all windows (except of Server window)"},
    {kTileId, "Tile all windows (except of Server window)"},
    {kArrangeIconsId, "Arrange icons of all iconized windows"},
    {kCloseAllId, "Close all the opened windows (except of Server window)"},
}};

constexpr std::array<std::string_view, 4> kPopupHints = {
    "Server/client related commands",
    "IRC related commands",
    "Window manipulating/selecting commands",
    "Help commands",
};

}  // namespace

std::optional<std::string_view> HintForMenuItem(int commandId) {
  for (const auto& [id, text] : kFixedHints) {
    if (id == commandId) return text;
  }
  if (commandId >= kFirstWindowListId && commandId < kFirstWindowListId + kListedWindows) {
    return "Select this window";
  }
  if (commandId == kMoreWindowsId) return "See the complete windows list and select the window";
  if (commandId >= kFirstHintId && commandId <= kLastHintId) return HintFor(commandId);
  return std::nullopt;
}

std::optional<std::string_view> HintForPopup(int position) {
  if (position < 0 || position >= static_cast<int>(kPopupHints.size())) return std::nullopt;
  return kPopupHints[static_cast<std::size_t>(position)];
}

}  // namespace zelko
