// Ending a chat or transfer from outside: the user closes or cancels it.
#include "core/dcc/dcc.h"

#include "core/dcc/common.h"
#include "core/dcc/text.h"

namespace zelko {

std::string CloseDcc(CoreContext& context, DccKind kind, std::string_view nick) {
  DccEntry* entry = FindOpenDcc(context.dcc, kind, nick);
  if (!entry) return "[CLIENT] No " + DccKindName(kind) + " with " + std::string(nick);
  const bool offered = entry->phase == DccPhase::Offered;
  FailDcc(context, *entry, offered ? "declined" : "closed");
  return "[CLIENT] " + DccTitle(*entry) + (offered ? " declined" : " closed");
}

void CancelDccTransfer(CoreContext& context, int id) {
  if (DccEntry* entry = FindDcc(context.dcc, id); entry && !entry->Finished()) {
    FailDcc(context, *entry, "cancelled");
  }
}

}  // namespace zelko
