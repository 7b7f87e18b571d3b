// The history as the windows see it. A window opened shows its last lines
// from the history above a marked "— earlier —" line, as earlier text: each
// at the time it was said, not given to the log or the history again. The
// history of a window, or all of it, is cleared when the person agrees.
#pragma once

#include <string_view>
#include <vector>

#include "core/core_context.h"

namespace zelko {

// The last backlog_lines lines of the window entered under `name`; nothing
// when the history is off or holds none.
void ShowBacklog(CoreContext& context, ConversationView& window, std::string_view name);

// The page of stored lines above those a window shows (backlog_lines of
// them), put above them as earlier text (the window scrolled to its top).
void ShowOlderLines(CoreContext& context, ConversationView& window);
// The server window's backlog, once a run, as soon as the network is known:
// put above what it shows.
void ShowServerBacklog(CoreContext& context);

// A line found in the history, shown in its window with the lines around
// it (as earlier text, between marks). The window is the open one of that
// name on the network talked to now; a query is opened for a nick. nullptr
// when there is none (a channel not joined, another network).
inline constexpr int kLinesAroundFound = 21;
inline constexpr std::string_view kFoundMark =
    "\x0f\x03"
    "14\xe2\x80\x94 from the history \xe2\x80\x94";
ConversationView* ShowFoundLine(CoreContext& context, const HistoryLine& found);

inline constexpr std::string_view kClearHistoryCaption = "Clear history";
// Asks, then removes the stored lines of the window (its context menu).
void ClearWindowHistory(CoreContext& context, const ConversationView& window);
// Asks, then removes every stored line (the Options dialog).
void ClearAllHistory(CoreContext& context);

}  // namespace zelko
