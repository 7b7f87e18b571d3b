// What DCC lists: a /dcc list line for every entry, and the transfers
// window's rows, one per file transfer, made when the user starts one,
// refreshed a few times a second while it runs, and once more at its end.
#include "core/dcc/listing.h"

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
  row.rate = rate > 0 ? FormatSize(rate) + "/s" : "";
  row.timeLeft = TimeLeft(entry, now);
  row.state = StateText(entry);
  row.percent = PercentDone(entry);
  row.cancellable = !entry.Finished();
  return row;
}

}  // namespace

std::vector<std::string> ListDcc(const CoreContext& context) {
  std::vector<std::string> lines;
  for (const auto& entry : context.dcc.entries) {
    lines.push_back(DccListLine(*entry, context.clock.Now()));
  }
  if (lines.empty()) lines.push_back("[CLIENT] No DCC chats or transfers");
  return lines;
}

void ShowDccRow(Desktop& desktop, Clock::TimePoint now, const DccEntry& entry, bool open) {
  if (entry.kind == DccKind::Chat) return;
  if (DccTransfersView* view = desktop.TransfersWindow(open)) view->ShowTransfer(Row(entry, now));
}

void RefreshDccRows(DccState& dcc, Desktop& desktop, Clock::TimePoint now) {
  if (now - dcc.lastRows < kRowPeriod) return;
  dcc.lastRows = now;
  for (const auto& entry : dcc.entries) {
    if (entry->phase == DccPhase::Running && entry->kind != DccKind::Chat) {
      ShowDccRow(desktop, now, *entry, false);
    }
  }
}

}  // namespace zelko
