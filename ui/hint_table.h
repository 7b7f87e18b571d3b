// The status line's texts: the idle text and one hint per command id.
// Plain data, free of Qt, so the frame, the toolbar and the tests share it.
#pragma once

#include <array>
#include <string_view>

namespace zelko {

inline constexpr std::string_view StatusIdleText = "Zelko Client for Windows v1.00.";

inline constexpr int kFirstHintId = 101;
inline constexpr int kLastHintId = 130;

// Hints for the command ids 101 to 130, in id order (129 has none).
inline constexpr std::array<std::string_view, kLastHintId - kFirstHintId + 1> HintTable = {
    "Connect to server",                                     // 101
    "Disconnect from server",                                // 102
    "Set server-related options",                            // 103
    "General and Copyright information about the program",   // 104
    "Set user-related options",                              // 105
    "Join a channel",                                        // 106
    "Query to user",                                         // 107
    "Send a file by DCC to specified user",                  // 108
    "Open the DCC Chat session to the specified user",       // 109
    "CTCP query user",                                       // 110
    "Change the topic on the current channel",               // 111
    "Op a user on the current channel",                      // 112
    "Unop a user on the current channel",                    // 113
    "Make current channel invite-only",                      // 114
    "Make current channel private",                          // 115
    "Ban a user from the current channel",                   // 116
    "Unban a user on the current channel",                   // 117
    "Kick a user from the current channel",                  // 118
    "Invite a user to the current channel",                  // 119
    "Action on the current channel",                         // 120
    "Examine user",                                          // 121
    "Ignore user",                                           // 122
    "Leave the current channel",                             // 123
    "Unignore user",                                         // 124
    "Lock the topic on current channel",                     // 125
    "Unlock the topic on current channel",                   // 126
    "Remove the Private mark from the current channel",      // 127
    "Remove the Invite-only mark from the current channel",  // 128
    "",                                                      // 129
    "List all the channels",                                 // 130
};

// The hint of a command id; empty for an id outside 101 to 130.
constexpr std::string_view HintFor(int commandId) {
  if (commandId < kFirstHintId || commandId > kLastHintId) return {};
  return HintTable[static_cast<std::size_t>(commandId - kFirstHintId)];
}

}  // namespace zelko
