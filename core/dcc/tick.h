// The DCC tick: every chat and transfer moves on, within kDccTickBudget.
#pragma once

#include "core/core_context.h"

namespace zelko {

// Listeners and connects move on, chats carry lines, transfers move bytes,
// and the transfers window's rows are refreshed.
void DccTick(CoreContext& context);

}  // namespace zelko
