// The history as the windows see it. A window opened shows its last lines
// from the history above a marked "— earlier —" line, as earlier text: each
// at the time it was said, not given to the log or the history again. The
// history of a window, or all of it, is cleared when the person agrees.
#pragma once

#include <string_view>

#include "core/core_context.h"

namespace zelko {

// The last backlog_lines lines of the window entered under `name`; nothing
// when the history is off or holds none.
void ShowBacklog(CoreContext& context, ConversationView& window, std::string_view name);

inline constexpr std::string_view kClearHistoryCaption = "Clear history";
// Asks, then removes the stored lines of the window (its context menu).
void ClearWindowHistory(CoreContext& context, const ConversationView& window);
// Asks, then removes every stored line (the Options dialog).
void ClearAllHistory(CoreContext& context);

}  // namespace zelko
