// Which status text a highlighted menu entry asks for. Free of Qt: the frame
// turns what its menus report into these two questions.
#pragma once

#include <optional>
#include <string_view>

namespace zelko {

// Command ids of the frame's own menu items and of its window list.
inline constexpr int kArrangeIconsId = 24335;
inline constexpr int kTileId = 24336;
inline constexpr int kCascadeId = 24337;
inline constexpr int kCloseAllId = 24338;
inline constexpr int kExitId = 24340;
inline constexpr int kFirstWindowListId = 3841;  // the first nine windows: 3841 to 3849
inline constexpr int kListedWindows = 9;
inline constexpr int kMoreWindowsId = 3850;      // opens the complete list

// The text for a highlighted item with that command id (0: a separator, or the
// menu closed); nothing when the id has no text of its own.
std::optional<std::string_view> HintForMenuItem(int commandId);
// The text for a highlighted popup of the menu bar by its position; nothing
// for a position without one.
std::optional<std::string_view> HintForPopup(int position);

}  // namespace zelko
