// The handlers of the named commands of a received line, one per row of the
// line table (protocol/line_table.cpp); the wire form of each is in the
// comment above its definition.
#pragma once

#include <string>
#include <string_view>

#include "protocol/interpretation.h"

namespace zelko {

void HandleChannel(Interpretation& it);
void HandleJoin(Interpretation& it);
void HandleInvite(Interpretation& it);
void HandleError(Interpretation& it);
void HandleKick(Interpretation& it);
void HandleKill(Interpretation& it);
void HandleMode(Interpretation& it);
void HandleMsg(Interpretation& it);
void HandleNick(Interpretation& it);
void HandleNotice(Interpretation& it);
void HandlePart(Interpretation& it);
void HandlePing(Interpretation& it);
void HandlePrivmsg(Interpretation& it);
void HandleQuit(Interpretation& it);
void HandleTopic(Interpretation& it);
void HandleWallops(Interpretation& it);
void HandleWall(Interpretation& it);

// How the server's ERROR reads, wherever it is shown.
std::string ServerClosedText(std::string_view text);

}  // namespace zelko
