// Every tick: listeners and connects move on, chats carry lines, transfers
// move bytes, each within its share of the tick.
#include "core/dcc/tick.h"

#include "core/dcc/chat.h"
#include "core/dcc/common.h"
#include "core/dcc/listing.h"
#include "core/dcc/text.h"
#include "core/windows.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// Handed to each chat's Pump as its limit. Chats get no deadline as transfers do, so this number
// is what bounds their work in a tick.
constexpr std::size_t kMaxChatLinesPerTick = 200;

// Where a transfer stands: of a Send, what the receiver acknowledged beside
// what went out, for bytes sent are not yet bytes received.
std::string Progress(const DccEntry& entry) {
  const std::string at = FormatSize(entry.Position()) + " of " + FormatSize(entry.size);
  if (entry.kind != DccKind::Send) return at;
  return at + " acknowledged, " + FormatSize(entry.Sent()) + " sent";
}

// Hands the connected stream over to the object that will use it. The file goes with it:
// entry.reader or entry.writer is moved from here, and from then on the sender or receiver owns
// it.
void StartRunning(CoreContext& context, DccEntry& entry) {
  std::unique_ptr<Transport> stream = entry.connector.TakeStream();
  // Read before Close, for the message at the end.
  const std::string peer = entry.connector.PeerAddress();
  entry.connector.Close();
  switch (entry.kind) {
    case DccKind::Chat:
      entry.chat = std::make_unique<DccChatStream>(std::move(stream));
      DccChatWindow(context, entry.nick, true);
      break;
    case DccKind::Send:
      entry.sender = std::make_unique<DccSender>(std::move(stream), std::move(entry.reader),
                                                 entry.start, entry.size);
      break;
    case DccKind::Get:
      entry.receiver = std::make_unique<DccReceiver>(std::move(stream), std::move(entry.writer),
                                                     entry.start, entry.size);
      break;
  }
  // Set only once the chat, sender or receiver exists: DccTick takes Running to mean that one of
  // them is there to pump.
  SetPhase(context, entry, DccPhase::Running);
  SayAboutDcc(context, entry, DccTitle(entry) + " connected (" + peer + ")");
}

// Listening, waiting for a passive answer, connecting, or waiting for ACCEPT.
void MoveOn(CoreContext& context, DccEntry& entry, Clock::TimePoint now) {
  const DccPeerConnector::State state = entry.connector.Poll(now);
  // An idle connector is neither listening nor connecting, so the wait is timed here, from
  // entry.since. That covers a passive offer not yet answered and a request to resume not yet
  // accepted.
  const bool waitsForAnswer = state == DccPeerConnector::State::Idle;
  if (waitsForAnswer) {
    if (now - entry.since >= kDccListenTimeout) {
      FailDcc(context, entry,
              entry.phase == DccPhase::Resuming ? "no answer to the request to resume"
                                                : "not answered in 120 seconds");
    }
    return;
  }
  switch (state) {
    case DccPeerConnector::State::Connected: StartRunning(context, entry); break;
    case DccPeerConnector::State::TimedOut:
      // In phase Connecting this side was the one calling; in another phase it was waiting for the
      // peer to come.
      FailDcc(context, entry,
              entry.phase == DccPhase::Connecting ? "could not connect: timed out"
                                                  : "not answered in 120 seconds");
      break;
    case DccPeerConnector::State::Failed:
      FailDcc(context, entry, "could not connect: " + entry.connector.Error());
      break;
    // Still under way: the entry keeps its phase and is polled again at the next tick.
    default: break;
  }
}

// ^AACTION waves^A is an action; any other line is said.
std::string ChatLineText(std::string_view nick, std::string_view line) {
  // The octal escape ends after three digits; a hexadecimal one would run on into the A and C of
  // ACTION, which are hex digits too.
  constexpr std::string_view kAction = "\001ACTION ";
  if (StartsWith(line, kAction)) {
    line.remove_prefix(kAction.size());
    // The closing mark is taken off when there, but not required. From bob, an action "waves"
    // becomes "* bob waves", while a plain "hi" becomes "*bob* hi".
    if (!line.empty() && line.back() == '\x01') line.remove_suffix(1);
    return "* " + std::string(nick) + " " + std::string(line);
  }
  return "*" + std::string(nick) + "* " + std::string(line);
}

void RunChat(CoreContext& context, DccEntry& entry) {
  std::vector<std::string> lines;
  // One Pump can both deliver lines and report the end, so the lines are shown first and the
  // closing is dealt with after them.
  const bool open = entry.chat->Pump(lines, kMaxChatLinesPerTick);
  ConversationView* window = DccChatWindow(context, entry.nick, true);
  for (const std::string& line : lines) {
    if (!line.empty()) ShowLine(window, ChatLineText(entry.nick, line));
  }
  if (!open) FailDcc(context, entry, "closed by " + entry.nick);
}

// Begins with its own separator and is empty for a Send, so callers can append it without asking
// for the kind.
std::string KeptPart(const DccEntry& entry) {
  return entry.kind == DccKind::Get ? "; the part is kept in " + entry.path + " for Resume" : "";
}

std::string Ending(const DccEntry& entry, TransferStatus status) {
  const std::string kept = KeptPart(entry);
  switch (status) {
    case TransferStatus::PeerClosed:
      return entry.nick + " closed the connection at " + Progress(entry) + kept;
    case TransferStatus::Oversent:
      // No mention of Resume here: every offered byte has arrived, and only the surplus was
      // dropped.
      return entry.nick + " sent more than the " + FormatSize(entry.size) +
             " offered: cut off (the offered bytes are kept in " + entry.path + ")";
    case TransferStatus::DiskFull: return "the disk is full: stopped at " + Progress(entry) + kept;
    case TransferStatus::FileFailed:
      return entry.kind == DccKind::Get
                 ? "the file could not be written at " + Progress(entry) + kept
                 : "the file could not be read at " + Progress(entry);
    case TransferStatus::NetFailed: return "the connection broke at " + Progress(entry) + kept;
    // RunTransfer deals with these two itself and does not ask for their ending.
    case TransferStatus::Running:
    case TransferStatus::Done: break;
  }
  return "";
}

// A running transfer that moved nothing for dcc_stall_seconds: the peer
// stopped sending, reading or acknowledging, and would hold it for ever.
bool Stalled(const DccEntry& entry, std::int64_t stallSeconds, Clock::TimePoint now) {
  // A limit of zero or less turns the check off. RunTransfer asks only after a Pump, and the first
  // Pump sets the time of last movement, so a fresh transfer does not count as stalled.
  return stallSeconds > 0 && now - entry.MovedAt() >= std::chrono::seconds(stallSeconds);
}

std::string StallEnding(const DccEntry& entry, std::int64_t stallSeconds) {
  return entry.nick + " stalled: nothing moved for " + std::to_string(stallSeconds) +
         " seconds at " + Progress(entry) + KeptPart(entry);
}

void RunTransfer(CoreContext& context, DccEntry& entry, Clock::TimePoint deadline) {
  // Exactly one of the two is expected, as StartRunning made it from the kind; without a sender
  // the receiver is used unchecked.
  const TransferStatus status = entry.sender ? entry.sender->Pump(context.clock, deadline)
                                             : entry.receiver->Pump(context.clock, deadline);
  // Stalling is looked at only while the transfer is still running, so one that ended in this very
  // Pump reports its real ending.
  if (status == TransferStatus::Running) {
    const std::int64_t stall = context.options.dccStallSeconds;
    if (Stalled(entry, stall, context.clock.Now())) {
      FailDcc(context, entry, StallEnding(entry, stall));
    }
    return;
  }
  if (status != TransferStatus::Done) {
    FailDcc(context, entry, Ending(entry, status));
    return;
  }
  const Clock::TimePoint now = context.clock.Now();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - entry.runningSince);
  EndDcc(context, entry, DccPhase::Done, "");
  // Counts what this connection moved: a file of 1000 bytes resumed at 600 reports 400.
  std::string line = DccTitle(entry) + " done: " + FormatSize(entry.size - entry.start) + " in " +
                     FormatDuration(static_cast<std::uint64_t>(seconds.count())) + " (" +
                     FormatSize(TransferRate(entry, now)) + "/s)";
  if (entry.kind == DccKind::Get) line += ", saved as " + entry.path;
  SayDcc(context, line);
}

}  // namespace

void DccTick(CoreContext& context) {
  auto& entries = context.dcc.entries;
  const Clock::TimePoint start = context.clock.Now();
  const Clock::TimePoint deadline = start + kDccTickBudget;
  std::size_t running = 0;
  // Chats are counted too. An entry that connects during the loop below is not in this count, and
  // is not pumped until the next tick either.
  for (const auto& e : entries) running += e->phase == DccPhase::Running ? 1 : 0;
  // Entries are taken by index: an entry's end may show a line, but nothing
  // here adds or removes entries.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    DccEntry& entry = *entries[i];
    // Read anew for each entry, so that time used by earlier ones comes off what is left.
    const Clock::TimePoint now = context.clock.Now();
    switch (entry.phase) {
      case DccPhase::Waiting:
      case DccPhase::Connecting:
      case DccPhase::Resuming: MoveOn(context, entry, now); break;
      case DccPhase::Running:
        if (entry.chat) {
          RunChat(context, entry);
        } else {
          // Each running transfer gets its share of what is left of the tick.
          const auto left = deadline > now ? deadline - now : Clock::TimePoint::duration::zero();
          // With two transfers and 4 ms, the first may run for 2 ms; if it stops after 1 ms, the
          // second gets the remaining 3 ms. With nothing left the deadline is now, yet Pump still
          // makes one pass, so late entries keep moving. The max guards against dividing by zero.
          RunTransfer(context, entry,
                      now + left / static_cast<long>(std::max<std::size_t>(running, 1)));
        }
        // Counts down for a chat as well, which passes its unused share on to the entries after
        // it.
        running = running > 0 ? running - 1 : 0;
        break;
      default: break;
    }
  }
  // Comes after the loop so the rows show what this tick has moved.
  RefreshDccRows(context.dcc, context.desktop, context.clock.Now());
}

}  // namespace zelko
