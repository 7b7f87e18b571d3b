// The timer-driven receive loop: every tick keeps the connection-dependent
// commands in line with the connection, sends what waits, reads what has
// arrived, and hands every complete line to the interpreter and its result to
// the windows, within a small time budget so the window stays responsive.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "core/core_context.h"
#include "protocol/server_line.h"

namespace zelko {

inline constexpr std::chrono::milliseconds kTickBudget{8};
inline constexpr std::string_view kStartupScriptName = "AUTOEXEC.IRC";
// A start-up script runs at most this many lines; a line saying so stands
// for the rest.
inline constexpr std::size_t kMaxStartupScriptLines = 1000;
inline constexpr std::string_view kFrameTitlePrefix = "Zelko Client for Windows (";
inline constexpr std::string_view kConnectionLostText = "[CLIENT] Connection to server lost";
// A server's ERROR ends the connection: the client closes it itself when the
// server has not within this time.
inline constexpr std::chrono::seconds kErrorCloseWait{2};
inline constexpr std::string_view kNotSentText = "[CLIENT] Not sent: ";
// The handler of the frame's timer.
void ReceiveTick(CoreContext& context);

// Enables or grays the command in the menu bar and the server window's
// toolbar; the desktop hears of it only when the state changes.
void SetCommandEnabled(CoreContext& context, CommandId command, bool on);

// The client gives the connection up itself (the keep-alive had no answer):
// `why` in the server window, the socket closed, the user's unsent lines
// named; the next tick sees the session's end.
void LoseConnection(CoreContext& context, std::string_view why);

// Tells each window of the user's lines a closed connection never sent
// ("[CLIENT] Not sent: LINE", passwords masked); a window that has gone
// leaves its lines to the server window.
void ReportUnsentLines(CoreContext& context);

// Closes the channel and query windows of the server (not DCC chats): so
// does every tick while there is no connection (unless the windows are kept
// for a reconnection), and a change to another server.
void CloseConversationWindows(CoreContext& context);

// One received line on its whole way in: observed, read for the message
// capabilities, registration's or interpreted and routed.
void RouteReceivedLine(CoreContext& context, const ReceiveBuffer& line);

// Applies one interpreted line to the windows.
void RouteServerLine(CoreContext& context, const ServerLineResult& result);

// Runs "AUTOEXEC.IRC" through the server window once per program run, as
// soon as the server has welcomed the user. A file that is no regular file
// or too large is not run; the server window says why.
void RunStartupScript(CoreContext& context);

}  // namespace zelko
