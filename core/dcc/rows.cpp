// The transfers window's rows: one per file transfer, made when the user
// starts one, refreshed a few times a second while it runs, and once more at
// its end.
#include "core/dcc/dcc.h"
#include "core/dcc/internal.h"
#include "core/dcc/text.h"

namespace zelko {

namespace {

constexpr std::chrono::milliseconds kRowPeriod{250};

std::string StateText(const DccEntry& entry) {
  switch (entry.phase) {
    case DccPhase::Offered: return "offered";
    case DccPhase::Waiting: return "waiting for " + entry.nick;
    case DccPhase::Resuming: return "asked to resume";
    case DccPhase::Connecting: return "connecting";
    case DccPhase::Running: return "running";
    case DccPhase::Done: return "done";
    case DccPhase::Failed: return entry.outcome;
  }
  // Reached only by a value outside the enum, since each phase returns above.
  return "";
}

DccTransferRow Row(const DccEntry& entry, Clock::TimePoint now) {
  DccTransferRow row;
  row.id = entry.id;
  row.file = DccShownName(entry);
  row.nick = entry.nick;
  row.direction = entry.kind == DccKind::Send ? "send" : "receive";
  row.size = FormatSize(entry.size);
  row.done = FormatSize(entry.Position());
  const std::uint64_t rate = TransferRate(entry, now);
  // A rate of zero leaves the column blank instead of showing a zero speed.
  row.rate = rate > 0 ? FormatSize(rate) + "/s" : "";
  row.timeLeft = TimeLeft(entry, now);
  row.state = StateText(entry);
  row.percent = PercentDone(entry);
  row.cancellable = !entry.Finished();
  return row;
}

}  // namespace

// Chats get no row. A null view means there is no window to draw in, so a refresh with `open`
// false passes over it quietly.
void ShowDccRow(CoreContext& context, const DccEntry& entry, bool open) {
  if (entry.kind == DccKind::Chat) return;
  if (DccTransfersView* view = context.desktop.TransfersWindow(open)) {
    view->ShowTransfer(Row(entry, context.clock.Now()));
  }
}

// May be called on every tick: 100 ms after the last refresh it returns at once, at 250 ms it
// redraws and a new period starts.
void RefreshDccRows(CoreContext& context) {
  const Clock::TimePoint now = context.clock.Now();
  if (now - context.dcc.lastRows < kRowPeriod) return;
  context.dcc.lastRows = now;
  for (const auto& entry : context.dcc.entries) {
    // Ended transfers are passed over here, so their final state has to be drawn by a separate
    // ShowDccRow call.
    if (entry->phase == DccPhase::Running && entry->kind != DccKind::Chat) {
      ShowDccRow(context, *entry, false);
    }
  }
}

}  // namespace zelko
