#include "core/messages/history.h"

#include <algorithm>

#include "core/dcc/chat.h"
#include "core/messages/own_messages.h"
#include "core/messages/seen_lines.h"
#include "core/windows.h"
#include "protocol/chathistory.h"
#include "protocol/ctcp.h"
#include "protocol/line_tags.h"
#include "protocol/parsed_line.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::chrono::minutes kClockSlack{10};

// What a history line's interpretation would send goes nowhere: an old
// CTCP request is never answered again.
class Discard final : public LineSender {
 public:
  bool SendLine(std::string_view, SendKind) override { return true; }
};

bool IsQueryName(std::string_view name) {
  return !name.empty() && name.front() != '#' && name.front() != '&' &&
         name.front() != kDccChatMark;
}

// How an earlier line shows: as the live line would, or nothing for what is
// no message (or a CTCP request or DCC offer, which are past).
std::string EarlierText(CoreContext& context, const ReceiveBuffer& held) {
  const std::string whole = held.Line();
  const IrcLine line = ParseIrcLine(whole);
  const bool privmsg = EqualsIgnoreCase(line.command, "PRIVMSG");
  if ((!privmsg && !EqualsIgnoreCase(line.command, "NOTICE")) || line.paramCount < 2) return {};
  const std::string_view text = line.Param(1);
  if (IsCtcpFramed(text) && !StartsWith(text,
                                        "\x01"
                                        "ACTION "))
    return {};
  if (IsOwnNick(line.nick, context.settings.ownNick)) {
    return OwnMessageText(context.settings.ownNick, line.command, line.Param(0), text);
  }
  InterpreterState state = context.interpreter;
  Discard discard;
  InterpreterEnv live = context.Interpreter();
  std::string ownNick = context.settings.ownNick;
  InterpreterEnv env{state, ownNick, live.realName, discard, live.localTime};
  ReceiveBuffer untagged = held;
  untagged.tags.clear();
  const ServerLineResult result = InterpretServerLine(untagged, env);
  if (result.code == RouteDccRequest) return {};
  return result.Display(1);
}

}  // namespace

bool HistoryOffered(const CoreContext& context) {
  return context.registration.Enabled("draft/chathistory") ||
         context.registration.Enabled("chathistory");
}

bool IsHistoryBatch(std::string_view type) {
  return type == "chathistory" || type == "draft/chathistory";
}

void RequestHistory(CoreContext& context, int k) {
  if (!HistoryOffered(context) || k < 2 || k > context.windows.ConversationCount()) return;
  const WindowEntry& entry = context.windows.Entry(k);
  if (entry.name.empty() || entry.name.front() == kDccChatMark) return;
  context.SendLine(HistoryRequest(entry.name, entry.seen.Anchor(), context.features.historyLimit),
                   SendKind::Automatic);
}

void RequestQueryHistory(CoreContext& context) {
  if (!HistoryOffered(context)) return;
  std::optional<ServerTime> newest;
  for (int k = 2; k <= context.windows.ConversationCount(); ++k) {
    const WindowEntry& entry = context.windows.Entry(k);
    const std::optional<ServerTime>& time = entry.seen.Anchor().time;
    if (time && (!newest || *time > *newest)) newest = time;
    if (IsQueryName(entry.name)) RequestHistory(context, k);
  }
  // Who talked to the user meanwhile: from a moment the windows know to now,
  // or later should this machine's clock be behind the server's.
  if (newest) {
    const ServerTime now = std::chrono::time_point_cast<std::chrono::milliseconds>(
        std::chrono::sys_time<std::chrono::seconds>(context.clock.UtcNow()));
    const ServerTime to = std::max(now, *newest) + kClockSlack;
    context.SendLine(HistoryTargetsRequest(*newest, to), SendKind::Automatic);
  }
}

bool TakeHistoryTarget(CoreContext& context, const IrcLine& line) {
  const std::optional<std::string> target = ReadHistoryTarget(line);
  if (!target) return EqualsIgnoreCase(line.command, "CHATHISTORY");
  // Channels ask when joined; a person's conversation opens its query.
  if (!IsQueryName(*target) || IsOwnNick(*target, context.settings.ownNick)) return true;
  if (context.windows.FindConversation(*target)) return true;  // asked already
  const ConversationView* opened = OpenQueryWindow(context, *target, nullptr).window;
  if (const std::optional<int> k = context.windows.FindEntryByWindow(opened)) {
    RequestHistory(context, *k);
  }
  return true;
}

void ShowHistoryBatch(CoreContext& context, const OpenBatch& batch) {
  if (batch.params.empty()) return;
  const std::optional<int> k = context.windows.FindConversation(batch.params[0]);
  if (!k) return;
  struct Earlier {
    std::string text;
    std::optional<ServerTime> time;
    std::string msgid;
  };
  std::vector<Earlier> shown;
  for (const ReceiveBuffer& held : batch.lines) {
    std::string text = EarlierText(context, held);
    if (text.empty()) continue;
    LineTags tags = ReadLineTags(held.tags);
    if (!context.windows.Entry(*k).seen.Note(tags, text)) continue;
    shown.push_back({std::move(text), tags.time, std::move(tags.msgid)});
  }
  if (shown.empty()) return;
  ConversationView* window = context.windows.Entry(*k).window;
  // Each line goes to the log and the history with its own time and id, so
  // that the store knows it again when the server repeats it.
  const std::optional<ServerTime> lineTime = context.lineTime;
  const std::string msgid = std::move(context.lineTags.msgid);
  context.lineTime.reset();
  context.lineTags.msgid.clear();
  ShowLine(window, kEarlierLinesText);
  for (Earlier& line : shown) {
    context.lineTime = line.time;
    context.lineTags.msgid = std::move(line.msgid);
    ShowLine(window, line.text);
  }
  context.lineTime.reset();
  context.lineTags.msgid.clear();
  ShowLine(window, kEarlierEndText);
  context.lineTime = lineTime;
  context.lineTags.msgid = msgid;
}

}  // namespace zelko
