#include "core/messages/message_lines.h"

#include <algorithm>

#include "core/messages/batches.h"
#include "core/messages/history.h"
#include "core/messages/notify.h"
#include "core/messages/own_messages.h"
#include "core/messages/typing.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// ":nick!" or ":nick " at the start of the line: the sender is `nick` (ASCII case ignored).
bool SentBy(std::string_view line, std::string_view nick) {
  if (line.size() < nick.size() + 2 || line.front() != ':') return false;
  const char after = line[nick.size() + 1];
  return (after == '!' || after == ' ' || after == '@') &&
         EqualsIgnoreCase(line.substr(1, nick.size()), nick);
}

// The commands this step reads; any other line is left alone unparsed, and
// so is a message while nobody types and it is no echo of the user's own.
bool Concerns(const CoreContext& context, const ReceiveBuffer& line, std::string_view command) {
  const MessagesState& state = context.messages;
  if (EqualsIgnoreCase(command, "PRIVMSG") || EqualsIgnoreCase(command, "NOTICE")) {
    return !state.typing.empty() || (SentBy(line.Chunk(1), context.settings.ownNick) &&
                                     context.registration.Enabled("echo-message"));
  }
  static constexpr std::string_view kWords[] = {"BATCH", "TAGMSG", "CHATHISTORY", "ACK",
                                                "730",   "731",    "734"};
  if (std::any_of(std::begin(kWords), std::end(kWords),
                  [&](std::string_view word) { return EqualsIgnoreCase(word, command); })) {
    return true;
  }
  if (command == "303") return state.isonWaiting > 0;
  // Answers to a message of the user's still waiting.
  return !state.pending.empty() &&
         (EqualsIgnoreCase(command, "FAIL") ||
          (command.size() == 3 && (command[0] == '4' || command[0] == '5')));
}

}  // namespace

bool TakeMessageLine(CoreContext& context, const ReceiveBuffer& line, std::string_view command) {
  if (!context.messages.batches.empty() && HoldBatchLine(context, line)) return true;
  if (!Concerns(context, line, command)) return false;
  const std::string whole = line.Line();
  const IrcLine parsed = ParseIrcLine(whole);
  if (TakeBatchLine(context, parsed) || TakeTypingLine(context, parsed) ||
      TakeOwnMessage(context, parsed) || TakeHistoryTarget(context, parsed) ||
      TakeNotifyLine(context, parsed)) {
    return true;
  }
  NoticeRefusal(context, parsed);
  // An ACK says a labelled line had no answer: nothing to show.
  if (EqualsIgnoreCase(parsed.command, "ACK")) return !context.lineTags.label.empty();
  // Someone's message ends the typing that led to it.
  if (EqualsIgnoreCase(parsed.command, "PRIVMSG") || EqualsIgnoreCase(parsed.command, "NOTICE")) {
    TypingEnded(context, parsed.nick, parsed.Param(0));
  }
  return false;
}

void StartMessagesSession(CoreContext& context) {
  ForgetBatches(context);
  ForgetTyping(context);
  ResetNotify(context);
  context.messages.pending.clear();
  context.messages.ownTypingTarget.clear();
  context.messages.ready = false;
}

void MessagesSessionReady(CoreContext& context) {
  if (context.messages.ready) return;
  context.messages.ready = true;
  StartNotify(context);
  RequestQueryHistory(context);
}

void MessagesTick(CoreContext& context) {
  TypingTick(context);
  NotifyTick(context);
}

}  // namespace zelko
