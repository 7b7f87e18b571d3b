#include "core/messages/batches.h"

#include <algorithm>
#include <map>

#include "core/channel_members.h"
#include "core/messages/history.h"
#include "core/receive_loop.h"
#include "core/windows.h"
#include "protocol/batch.h"
#include "protocol/text.h"

namespace zelko {

namespace {

bool HoldsLines(std::string_view type) {
  return type == "netsplit" || type == "netjoin" || IsHistoryBatch(type);
}

std::vector<OpenBatch>::iterator FindBatch(CoreContext& context, std::string_view reference) {
  std::vector<OpenBatch>& batches = context.messages.batches;
  return std::find_if(batches.begin(), batches.end(),
                      [&](const OpenBatch& batch) { return batch.reference == reference; });
}

// The channels of the split, by name (other lines of the batch may close
// windows meanwhile), and who of each left or came back.
using ChannelNicks = std::vector<std::pair<std::string, std::vector<std::string>>>;

void AddNick(ChannelNicks& channels, std::string_view channel, std::string_view nick) {
  auto at = std::find_if(channels.begin(), channels.end(),
                         [&](const auto& known) { return known.first == channel; });
  if (at == channels.end()) at = channels.insert(channels.end(), {std::string(channel), {}});
  at->second.emplace_back(nick);
}

// A QUIT of a netsplit: every channel listing the nick loses it.
void SplitQuit(CoreContext& context, const IrcLine& line, ChannelNicks& channels) {
  for (int k = 2; k <= context.windows.ConversationCount(); ++k) {
    WindowEntry& entry = context.windows.Entry(k);
    if (!entry.window || !StartsWith(entry.name, "#") || !ListsMember(entry, line.nick)) continue;
    MemberLeft(entry, line.nick);
    AddNick(channels, entry.name, line.nick);
  }
}

// A JOIN of a netjoin: the channel lists the nick again.
void SplitJoin(CoreContext& context, const IrcLine& line, ChannelNicks& channels) {
  const std::optional<int> k = context.windows.FindConversation(line.Param(0));
  if (!k || !context.windows.Entry(*k).window) return;
  MemberJoined(context.windows.Entry(*k), line.nick);
  AddNick(channels, context.windows.Entry(*k).name, line.nick);
}

// One line per channel; a line of another command in the batch goes on as ever.
void EndSplit(CoreContext& context, const OpenBatch& batch) {
  const SplitKind kind = batch.type == "netsplit" ? SplitKind::Split : SplitKind::Join;
  const std::string_view command = kind == SplitKind::Split ? "QUIT" : "JOIN";
  ChannelNicks channels;
  for (const ReceiveBuffer& held : batch.lines) {
    const std::string whole = held.Line();
    const IrcLine line = ParseIrcLine(whole);
    if (!EqualsIgnoreCase(line.command, command) || line.nick.empty()) {
      RouteReceivedLine(context, held);
    } else if (kind == SplitKind::Split) {
      SplitQuit(context, line, channels);
    } else {
      SplitJoin(context, line, channels);
    }
  }
  const std::string server1 = batch.params.empty() ? std::string() : batch.params[0];
  const std::string server2 = batch.params.size() < 2 ? std::string() : batch.params[1];
  for (const auto& [channel, nicks] : channels) {
    const std::optional<int> k = context.windows.FindConversation(channel);
    if (!k) continue;
    ShowLine(context.windows.Entry(*k).window, SplitSummaryText(kind, server1, server2, nicks));
  }
}

void EndBatch(CoreContext& context, const OpenBatch& batch) {
  if (!batch.held) return;
  if (IsHistoryBatch(batch.type)) {
    ShowHistoryBatch(context, batch);
  } else {
    EndSplit(context, batch);
  }
}

}  // namespace

bool TakeBatchLine(CoreContext& context, const IrcLine& line) {
  if (!EqualsIgnoreCase(line.command, "BATCH")) return false;
  const std::optional<BatchLine> read = ReadBatchLine(line);
  if (!read) return true;  // nothing a batch can be made of: nothing to show either
  MessagesState& state = context.messages;
  if (read->opens) {
    if (FindBatch(context, read->reference) != state.batches.end()) return true;
    if (state.batches.size() >= MessagesState::kMaxBatches) return true;  // its lines pass
    OpenBatch batch;
    batch.reference = read->reference;
    batch.type = read->type;
    batch.params = read->params;
    batch.label = context.lineTags.label;
    batch.held = HoldsLines(batch.type);
    state.batches.push_back(std::move(batch));
    return true;
  }
  const auto open = FindBatch(context, read->reference);
  if (open == state.batches.end()) return true;
  const OpenBatch ended = std::move(*open);
  state.batches.erase(open);
  EndBatch(context, ended);
  return true;
}

bool HoldBatchLine(CoreContext& context, const ReceiveBuffer& line) {
  if (context.lineTags.batch.empty()) return false;
  const auto open = FindBatch(context, context.lineTags.batch);
  if (open == context.messages.batches.end()) return false;
  if (context.lineTags.label.empty()) context.lineTags.label = open->label;
  if (!open->held || open->lines.size() >= MessagesState::kMaxBatchLines) return false;
  open->lines.push_back(line);
  return true;
}

void ForgetBatches(CoreContext& context) { context.messages.batches.clear(); }

}  // namespace zelko
