// History from the server (chathistory): on joining a channel, and for the
// open queries after every reconnection, the client asks for what was said
// since the last line the window holds (or the latest lines when it holds
// none) and shows them as earlier lines with their own times, never a line
// the window has shown already. Where the server offers it, the
// conversations with people that had lines while the client was away are
// asked for too, and each gets its query window.
#pragma once

#include <string_view>

#include "core/core_context.h"

namespace zelko {

inline constexpr std::string_view kEarlierLinesText = "[CLIENT] Earlier lines from the server:";
inline constexpr std::string_view kEarlierEndText = "[CLIENT] End of the earlier lines";

bool HistoryOffered(const CoreContext& context);
bool IsHistoryBatch(std::string_view type);

// The channel or query window `k` asks for what it missed.
void RequestHistory(CoreContext& context, int k);
// After a welcome: the open queries ask, and so does the server for the
// conversations since the newest line any window holds.
void RequestQueryHistory(CoreContext& context);
// A CHATHISTORY TARGETS line: a query with that person opens and asks for
// its history. False for any other line.
bool TakeHistoryTarget(CoreContext& context, const IrcLine& line);

// The lines of a history batch, in the window it names.
void ShowHistoryBatch(CoreContext& context, const OpenBatch& batch);

}  // namespace zelko
