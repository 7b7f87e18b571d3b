// Every command the menus, toolbars, accelerators, hints and handlers know,
// named once. A number read from outside (a toolbar layout, a session
// recording) becomes a command only through CommandWithNumber, a name (a
// replay script) only through CommandWithName.
//
// A new command is a value here and a row in kCommandRegistry, its handler, and its
// rows in the menu, hint and toolbar tables. The classic commands use 101 to
// 130 and the window commands 24335 to 24340; commands added since take ids
// from kFirstAddedCommand on, below the platform's window list at 3841.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "protocol/text.h"

namespace zelko {

enum class CommandId : int {
  None = 0,  // a menu separator, or no item highlighted
  Connect = 101,
  Disconnect = 102,
  ServerOptions = 103,
  About = 104,
  PersonalData = 105,
  JoinChannel = 106,
  QueryToUser = 107,
  DccSend = 108,
  DccChat = 109,
  CtcpQuery = 110,
  ChangeTopic = 111,
  Op = 112,
  Deop = 113,
  MakeInviteOnly = 114,
  MakePrivate = 115,
  Ban = 116,
  Unban = 117,
  Kick = 118,
  Invite = 119,
  ActionOnChannel = 120,
  ExamineUser = 121,
  IgnoreUser = 122,
  LeaveChannel = 123,
  UnignoreUser = 124,
  LockTopic = 125,
  UnlockTopic = 126,
  RemovePrivate = 127,
  RemoveInviteOnly = 128,
  ListChannels = 130,
  // Added since.
  Options = 140,
  RecordSession = 141,
  Networks = 150,
  WindowTree = 151,
  UserGuide = 152,
  SearchHistory = 153,
  // The platform's list of open windows under "&Window": the first nine,
  // then the item that opens the complete list.
  FirstListedWindow = 3841,
  MoreWindows = 3850,
  ArrangeIcons = 24335,
  Tile = 24336,
  Cascade = 24337,
  CloseAll = 24338,
  Exit = 24340,
};

inline constexpr int kFirstAddedCommand = 140;
inline constexpr int kListedWindows = 9;

struct CommandInfo {
  CommandId id;
  std::string_view name;
};

// The named commands, in id order; the listed windows are a range of their own.
inline constexpr std::array<CommandInfo, 41> kCommandRegistry = {{
    {CommandId::Connect, "connect"},
    {CommandId::Disconnect, "disconnect"},
    {CommandId::ServerOptions, "server options"},
    {CommandId::About, "about"},
    {CommandId::PersonalData, "personal data"},
    {CommandId::JoinChannel, "join channel"},
    {CommandId::QueryToUser, "query to user"},
    {CommandId::DccSend, "DCC send"},
    {CommandId::DccChat, "DCC chat"},
    {CommandId::CtcpQuery, "CTCP query"},
    {CommandId::ChangeTopic, "change topic"},
    {CommandId::Op, "op"},
    {CommandId::Deop, "deop"},
    {CommandId::MakeInviteOnly, "make invite-only"},
    {CommandId::MakePrivate, "make private"},
    {CommandId::Ban, "ban"},
    {CommandId::Unban, "unban"},
    {CommandId::Kick, "kick"},
    {CommandId::Invite, "invite"},
    {CommandId::ActionOnChannel, "action on channel"},
    {CommandId::ExamineUser, "examine user"},
    {CommandId::IgnoreUser, "ignore user"},
    {CommandId::LeaveChannel, "leave channel"},
    {CommandId::UnignoreUser, "unignore user"},
    {CommandId::LockTopic, "lock topic"},
    {CommandId::UnlockTopic, "unlock topic"},
    {CommandId::RemovePrivate, "remove private"},
    {CommandId::RemoveInviteOnly, "remove invite-only"},
    {CommandId::ListChannels, "list channels"},
    {CommandId::Options, "options"},
    {CommandId::RecordSession, "record session"},
    {CommandId::Networks, "networks"},
    {CommandId::WindowTree, "window tree"},
    {CommandId::UserGuide, "user's guide"},
    {CommandId::SearchHistory, "search history"},
    {CommandId::MoreWindows, "more windows"},
    {CommandId::ArrangeIcons, "arrange icons"},
    {CommandId::Tile, "tile"},
    {CommandId::Cascade, "cascade"},
    {CommandId::CloseAll, "close all"},
    {CommandId::Exit, "exit"},
}};

// The number menus, layouts and the replay tool's events write.
constexpr int CommandNumber(CommandId id) { return static_cast<int>(id); }

// The window-list item at `position` (0 to kListedWindows - 1).
constexpr CommandId ListedWindowCommand(int position) {
  return static_cast<CommandId>(CommandNumber(CommandId::FirstListedWindow) + position);
}
// The position a window-list item stands for; nothing for any other command.
constexpr std::optional<int> ListedWindowPosition(CommandId id) {
  const int position = CommandNumber(id) - CommandNumber(CommandId::FirstListedWindow);
  if (position < 0 || position >= kListedWindows) return std::nullopt;
  return position;
}

// The command with that number; nothing when no command has it.
constexpr std::optional<CommandId> CommandWithNumber(int number) {
  const auto id = static_cast<CommandId>(number);
  if (ListedWindowPosition(id)) return id;
  for (const CommandInfo& command : kCommandRegistry) {
    if (command.id == id) return id;
  }
  return std::nullopt;
}

// The window-list items by name, "listed window 1" the first.
inline constexpr std::array<std::string_view, kListedWindows> kListedWindowNames = {
    "listed window 1", "listed window 2", "listed window 3", "listed window 4", "listed window 5",
    "listed window 6", "listed window 7", "listed window 8", "listed window 9",
};

// Its name ("connect", "listed window 2"); empty when no command has that id.
constexpr std::string_view CommandName(CommandId id) {
  if (const std::optional<int> position = ListedWindowPosition(id)) {
    return kListedWindowNames[static_cast<std::size_t>(*position)];
  }
  for (const CommandInfo& command : kCommandRegistry) {
    if (command.id == id) return command.name;
  }
  return {};
}

// The command CommandName calls `name`, ASCII case ignored; nothing when no
// command is called so.
inline std::optional<CommandId> CommandWithName(std::string_view name) {
  for (const CommandInfo& command : kCommandRegistry) {
    if (EqualsIgnoreCase(command.name, name)) return command.id;
  }
  for (int position = 0; position < kListedWindows; ++position) {
    if (EqualsIgnoreCase(kListedWindowNames[static_cast<std::size_t>(position)], name)) {
      return ListedWindowCommand(position);
    }
  }
  return std::nullopt;
}

}  // namespace zelko
