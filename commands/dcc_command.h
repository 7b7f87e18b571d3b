// The /dcc command: chat, send, get, resume, close, list and its help. It
// sends nothing to the server itself; offers go out as CTCP requests.
#pragma once

#include "commands/command_table.h"

namespace zelko {

void DccCommand(CommandCall& call);

}  // namespace zelko
