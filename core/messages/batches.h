// The server's batches: a netsplit or netjoin is one line per channel, a
// history batch is shown as earlier lines (core/messages/history.h), a
// labeled-response batch gives its label to its lines, and the lines of any
// other type pass through as if no batch held them.
#pragma once

#include "core/core_context.h"

namespace zelko {

// A BATCH line: opens or closes a batch. False for any other line.
bool TakeBatchLine(CoreContext& context, const IrcLine& line);
// A line of an open batch: held when the batch holds its lines (true); else
// it takes the batch's label and goes on (false).
bool HoldBatchLine(CoreContext& context, const ReceiveBuffer& line);

// Every open batch is forgotten (a new connection).
void ForgetBatches(CoreContext& context);

}  // namespace zelko
