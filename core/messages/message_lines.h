// The step of a received line before registration and interpretation that
// reads what the message capabilities add: batches, the server's echo of the
// user's own messages and its refusals, typing notices, history targets and
// the notify list's replies. A line it takes goes no further.
#pragma once

#include "core/core_context.h"

namespace zelko {

// `command` is the line's command word (found without parsing the line).
bool TakeMessageLine(CoreContext& context, const ReceiveBuffer& line, std::string_view command);

// A new session: the state of the last one's messages is forgotten.
void StartMessagesSession(CoreContext& context);
// The server told its features (the end of the MOTD): watching begins.
void MessagesSessionReady(CoreContext& context);
// Every tick while connected.
void MessagesTick(CoreContext& context);

}  // namespace zelko
