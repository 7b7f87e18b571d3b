// The menu bar "Servermenu": its popups, items, labels and command ids, as
// data. The frame builds its menus from it.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "ui/menu_hints.h"

namespace zelko {

struct MenuItemData {
  int commandId;  // 0: a separator
  std::string_view label;
};

struct PopupData {
  std::string_view title;
  std::span<const MenuItemData> items;
};

inline constexpr std::array<MenuItemData, 6> kServerPopupItems = {{
    {101, "&Connect"},
    {102, "&Disconnect"},
    {103, "&Server options..."},
    {105, "&Personal data.."},
    {0, ""},
    {kExitId, "E&xit\tAlt-F4"},
}};
inline constexpr std::array<MenuItemData, 7> kActionPopupItems = {{
    {106, "&Join channel..."},
    {107, "&Query to..."},
    {108, "DCC &Send"},
    {109, "DCC &Chat"},
    {110, "C&TCP..."},
    {0, ""},
    {130, "&List"},
}};
inline constexpr std::array<MenuItemData, 4> kWindowPopupItems = {{
    {kCascadeId, "&Cascade\tShift+F5"},
    {kTileId, "&Tile\tShift+F4"},
    {kArrangeIconsId, "Arrange &Icons"},
    {kCloseAllId, "Close &all"},
}};
inline constexpr std::array<MenuItemData, 1> kHelpPopupItems = {{
    {104, "&About..."},
}};

inline constexpr std::array<PopupData, 4> kServerMenu = {{
    {"&Server", kServerPopupItems},
    {"&Action", kActionPopupItems},
    {"&Window", kWindowPopupItems},
    {"&Help", kHelpPopupItems},
}};

// The popup under which the open windows are listed.
inline constexpr int kWindowListPopup = 2;

}  // namespace zelko
