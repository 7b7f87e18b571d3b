// The menu bar "Servermenu": its popups, items, labels and command ids, as
// data. The frame builds its menus from it.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "core/command_id.h"

namespace zelko {

struct MenuItemData {
  CommandId command;  // None: a separator
  std::string_view label;
};

struct PopupData {
  std::string_view title;
  std::span<const MenuItemData> items;
};

inline constexpr std::array<MenuItemData, 10> kServerPopupItems = {{
    {CommandId::Connect, "&Connect"},
    {CommandId::Disconnect, "&Disconnect"},
    {CommandId::ServerOptions, "&Server options..."},
    {CommandId::PersonalData, "&Personal data.."},
    {CommandId::Options, "&Options..."},
    {CommandId::Networks, "&Networks..."},
    {CommandId::None, ""},
    {CommandId::RecordSession, "&Record session..."},
    {CommandId::None, ""},
    {CommandId::Exit, "E&xit\tAlt-F4"},
}};
inline constexpr std::array<MenuItemData, 7> kActionPopupItems = {{
    {CommandId::JoinChannel, "&Join channel..."},
    {CommandId::QueryToUser, "&Query to..."},
    {CommandId::DccSend, "DCC &Send"},
    {CommandId::DccChat, "DCC &Chat"},
    {CommandId::CtcpQuery, "C&TCP..."},
    {CommandId::None, ""},
    {CommandId::ListChannels, "&List"},
}};
inline constexpr std::array<MenuItemData, 7> kWindowPopupItems = {{
    {CommandId::Cascade, "&Cascade\tShift+F5"},
    {CommandId::Tile, "&Tile\tShift+F4"},
    {CommandId::ArrangeIcons, "Arrange &Icons"},
    {CommandId::CloseAll, "Close &all"},
    {CommandId::WindowTree, "Window t&ree"},
    {CommandId::None, ""},
    {CommandId::SearchHistory, "&Search history...\tCtrl+Shift+F"},
}};
inline constexpr std::array<MenuItemData, 2> kHelpPopupItems = {{
    {CommandId::UserGuide, "&User's guide"},
    {CommandId::About, "&About..."},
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
