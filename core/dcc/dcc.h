// DCC Chat and DCC Send: offers made and received, accepted, refused or left
// to time out, and the connections that follow, all driven by the tick. The
// texts these operations return or show are the client's own "[CLIENT]" lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/core_context.h"

namespace zelko {

// What the window of a DCC Chat is called: '+' and the nick.
inline constexpr char kDccChatMark = '+';

// A CTCP DCC request that `nick` sent to the user.
void HandleDccRequest(CoreContext& context, std::string_view nick, std::string_view request);

// `/dcc chat NICK`: accepts NICK's waiting offer, or offers a chat to NICK.
std::string StartDccChat(CoreContext& context, std::string_view nick);
// `/dcc send NICK FILE`: offers the file.
std::string StartDccSend(CoreContext& context, std::string_view nick, std::string_view path);
// What an accepted file does when a file of its name exists (it is never
// overwritten): go on from the part there, take a new name ("name (1).ext"),
// or let the user choose with a box when the part could be resumed.
enum class DccGetMode { AskIfExists, Resume, NewName };
// `/dcc get NICK [FILE]`, `/dcc resume NICK [FILE]`: accepts NICK's waiting
// offer (of that file, when named).
std::string StartDccGet(CoreContext& context, std::string_view nick, std::string_view fileName,
                        DccGetMode mode);
// `/dcc close chat|send|get NICK`.
std::string CloseDcc(CoreContext& context, DccKind kind, std::string_view nick);
// Ends a transfer that the user cancels in the transfers window.
void CancelDccTransfer(CoreContext& context, int id);
// `/dcc list`: a line for each chat and transfer, offered, running and ended.
std::vector<std::string> ListDcc(const CoreContext& context);

// A line typed in the chat window of `nick` (an action for /me). Returns the
// echo to show there.
std::string SayInDccChat(CoreContext& context, std::string_view nick, std::string_view text,
                         bool action);
// The chat window of `nick` has closed: so does its chat.
void DccChatWindowClosed(CoreContext& context, std::string_view nick);

// Moves every chat and transfer on, within kDccTickBudget.
void DccTick(CoreContext& context);

// The folder received files go to.
std::string DownloadFolder(const CoreContext& context);

}  // namespace zelko
