// The status line's texts: the idle text and one hint per command.
// Plain data, free of Qt, so the frame, the toolbar and the tests share it.
#pragma once

#include <array>
#include <string_view>

#include "core/command_id.h"

namespace zelko {

inline constexpr std::string_view StatusIdleText = "Zelko Client for Windows v1.00.";

struct CommandHint {
  CommandId command;
  std::string_view text;
};

// The hint of each command of the menus and toolbars, in id order (the
// window-list items share kListedWindowHint).
inline constexpr std::array<CommandHint, 41> HintTable = {{
    {CommandId::Connect, "Connect to server"},
    {CommandId::Disconnect, "Disconnect from server"},
    {CommandId::ServerOptions, "Set server-related options"},
    {CommandId::About, "General and Copyright information about the program"},
    {CommandId::PersonalData, "Set user-related options"},
    {CommandId::JoinChannel, "Join a channel"},
    {CommandId::QueryToUser, "Query to user"},
    {CommandId::DccSend, "Send a file by DCC to specified user"},
    {CommandId::DccChat, "Open the DCC Chat session to the specified user"},
    {CommandId::CtcpQuery, "CTCP query user"},
    {CommandId::ChangeTopic, "Change the topic on the current channel"},
    {CommandId::Op, "Op a user on the current channel"},
    {CommandId::Deop, "Unop a user on the current channel"},
    {CommandId::MakeInviteOnly, "Make current channel invite-only"},
    {CommandId::MakePrivate, "Make current channel private"},
    {CommandId::Ban, "Ban a user from the current channel"},
    {CommandId::Unban, "Unban a user on the current channel"},
    {CommandId::Kick, "Kick a user from the current channel"},
    {CommandId::Invite, "Invite a user to the current channel"},
    {CommandId::ActionOnChannel, "Action on the current channel"},
    {CommandId::ExamineUser, "Examine user"},
    {CommandId::IgnoreUser, "Ignore user"},
    {CommandId::LeaveChannel, "Leave the current channel"},
    {CommandId::UnignoreUser, "Unignore user"},
    {CommandId::LockTopic, "Lock the topic on current channel"},
    {CommandId::UnlockTopic, "Unlock the topic on current channel"},
    {CommandId::RemovePrivate, "Remove the Private mark from the current channel"},
    {CommandId::RemoveInviteOnly, "Remove the Invite-only mark from the current channel"},
    {CommandId::ListChannels, "List all the channels"},
    {CommandId::Options, "Set connection, logging, display and DCC options"},
    {CommandId::RecordSession, "Record this session in a file, for zelko-replay and bug reports"},
    {CommandId::Networks, "List, add, edit, connect and remove the networks"},
    {CommandId::WindowTree, "Show or hide the tree of networks and their windows"},
    {CommandId::UserGuide, "Read the user's guide"},
    {CommandId::SearchHistory, "Search the kept lines of every window and network"},
    {CommandId::MoreWindows, "See the complete windows list and select the window"},
    {CommandId::ArrangeIcons, "Arrange icons of all iconized windows"},
    {CommandId::Tile, "Tile all windows (except of Server window)"},
    {CommandId::Cascade, "Cascade all windows (except of Server window)"},
    {CommandId::CloseAll, "Close all the opened windows (except of Server window)"},
    {CommandId::Exit, "Leave the Zelko Client for Windows"},
}};

// The hint of every item of the window list.
inline constexpr std::string_view kListedWindowHint = "Select this window";

// The hint of a command; empty for a command without one.
constexpr std::string_view HintFor(CommandId command) {
  for (const CommandHint& hint : HintTable) {
    if (hint.command == command) return hint.text;
  }
  return {};
}

}  // namespace zelko
