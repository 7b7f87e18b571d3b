// The question box about an offer: one at a time; offers that arrive while
// it is open wait as their lines, answerable with /dcc get and /dcc chat.
#include "core/dcc/dcc.h"
#include "core/dcc/internal.h"
#include "core/dcc/text.h"
#include "core/windows.h"

namespace zelko {

namespace {

std::string Question(const DccEntry& entry) {
  if (entry.kind == DccKind::Chat) {
    return entry.nick + " offers a DCC Chat. Accept?";
  }
  return entry.nick + " offers " + DccShownName(entry) + " (" + FormatSize(entry.size) +
         "). Accept?";
}

}  // namespace

void AskAboutDccOffer(CoreContext& context, int id) {
  if (context.dcc.asking) return;
  const DccEntry* entry = FindDcc(context, id);
  if (!entry) return;
  // The box runs its own event loop: ticks go on, and this entry may end or
  // more offers arrive meanwhile. It is looked up afresh afterwards.
  context.dcc.asking = true;
  const bool accepted = context.desktop.Ask(Question(*entry), DccKindName(entry->kind == DccKind::Chat ? DccKind::Chat : DccKind::Send),
                                            "&Accept", "&Decline");
  context.dcc.asking = false;
  DccEntry* offer = FindDcc(context, id);
  if (!offer || offer->phase != DccPhase::Offered) return;
  if (!accepted) {
    FailDcc(context, *offer, "declined");
    return;
  }
  ShowLine(context.windows.ServerWindow(), AcceptDccOffer(context, *offer));
}

}  // namespace zelko
