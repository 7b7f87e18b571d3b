// What DCC lists: the lines of /dcc list and the transfers window's rows.
#pragma once

#include <string>
#include <vector>

#include "core/core_context.h"
#include "core/dcc/entry.h"
#include "core/dcc/state.h"
#include "core/view.h"
#include "platform/clock.h"

namespace zelko {

// `/dcc list`: a line for each chat and transfer, offered, running and ended.
std::vector<std::string> ListDcc(const CoreContext& context);

// The entry's row in the transfers window (made and shown when `open`).
void ShowDccRow(Desktop& desktop, Clock::TimePoint now, const DccEntry& entry, bool open);
// The rows of running transfers, a few times a second.
void RefreshDccRows(DccState& dcc, Desktop& desktop, Clock::TimePoint now);

}  // namespace zelko
