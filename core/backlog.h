// A window opened shows its last lines from the history above a marked
// "— earlier —" line, as earlier text: each at the time it was said, not
// given to the log or the history again.
#pragma once

#include <string_view>

#include "core/core_context.h"

namespace zelko {

// The last backlog_lines lines of the window entered under `name`; nothing
// when the history is off or holds none.
void ShowBacklog(CoreContext& context, ConversationView& window, std::string_view name);

}  // namespace zelko
