/*
 * Follows a message of the user's from sending until the server echoes or refuses it.
 * SendEchoedMessage queues what it sends; TakeOwnMessage and NoticeRefusal find the entry with
 * FindPending and remove it. Both read context.lineTags as well as the line, so the tags must
 * belong to the line passed in. The queue only adds where a message was typed and what it said: an
 * echo without an entry is still shown.
 */
#include "core/messages/own_messages.h"

#include <algorithm>

#include "core/messages/seen_lines.h"
#include "core/windows.h"
#include "protocol/ctcp.h"
#include "protocol/parsed_line.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// Two literals, because a hex escape takes every hex digit that follows: in "\x01ACTION" it would
// swallow the A and the C.
constexpr std::string_view kAction =
    "\x01"
    "ACTION ";

bool IsMessageCommand(std::string_view command) {
  return EqualsIgnoreCase(command, "PRIVMSG") || EqualsIgnoreCase(command, "NOTICE");
}

bool IsChannel(std::string_view target) {
  return !target.empty() && (target.front() == '#' || target.front() == '&');
}

// The numerics that refuse a message to the target they name.
bool RefusesMessage(std::string_view command) {
  static constexpr std::string_view kRefusals[] = {"401", "403", "404", "407", "411", "412", "413",
                                                   "414", "477", "486", "489", "492", "531"};
  return std::find(std::begin(kRefusals), std::end(kRefusals), command) != std::end(kRefusals);
}

// Covers the three-character commands from 400 to 599, and FAIL. It is enough alone only for a
// labelled line; NoticeRefusal asks more of the others.
bool IsError(std::string_view command) {
  return EqualsIgnoreCase(command, "FAIL") ||
         (command.size() == 3 && (command[0] == '4' || command[0] == '5'));
}

// The pending message this line answers: by its label, or else the oldest
// to `target` (an echo a server sent without the label).
std::deque<PendingMessage>::iterator FindPending(CoreContext& context, std::string_view target) {
  std::deque<PendingMessage>& pending = context.messages.pending;
  const std::string& label = context.lineTags.label;
  // A label decides alone and the target is then ignored. New messages join at the back, so the
  // first match by target is the oldest.
  return std::find_if(pending.begin(), pending.end(), [&](const PendingMessage& message) {
    return label.empty() ? EqualsIgnoreCase(message.target, target) : message.label == label;
  });
}

// A window closed since the message was typed falls back to the server window, so the text is not
// lost.
ConversationView* WindowNamed(CoreContext& context, std::string_view name) {
  if (!name.empty()) {
    if (const std::optional<int> k = context.windows.FindConversation(name)) {
      return context.windows.Entry(*k).window;
    }
  }
  return context.windows.ServerWindow();
}

}  // namespace

bool ServerEchoes(const CoreContext& context, std::string_view line) {
  if (!context.registration.Enabled("echo-message")) return false;
  const IrcLine parsed = ParseIrcLine(line);
  // A message needs both a target and a text; with fewer parameters there is nothing to wait for
  // an echo of.
  return parsed.prefix.empty() && IsMessageCommand(parsed.command) && parsed.paramCount >= 2;
}

void SendEchoedMessage(CoreContext& context, std::string_view line) {
  const IrcLine parsed = ParseIrcLine(line);
  PendingMessage message;
  message.target = std::string(parsed.Param(0));
  message.window = context.connection.Origin().value_or(std::string());
  // NoticeRefusal may show this line later, so it is masked before it is kept. The line sent below
  // is the unmasked one.
  message.line = MaskProtocolSecrets(line);
  MessagesState& state = context.messages;
  if (context.registration.Enabled("labeled-response")) {
    message.label = std::to_string(state.nextLabel++);
    // With nextLabel at 3, "PRIVMSG #a :hi" goes out as "@label=3 PRIVMSG #a :hi". The tag is put
    // before the line as it stands, so the line must bring no tags of its own.
    context.SendLine("@label=" + message.label + " " + std::string(line), SendKind::User);
  } else {
    context.SendLine(line, SendKind::User);
  }
  state.pending.push_back(std::move(message));
  // A server that never answers cannot grow the queue: the 65th message pushes out the oldest,
  // whose refusal can then no longer be matched to it.
  if (state.pending.size() > MessagesState::kMaxPending) state.pending.pop_front();
}

std::string OwnMessageText(std::string_view ownNick, std::string_view command,
                           std::string_view target, std::string_view text) {
  const std::string masked = MaskTypedSecrets(text, target);
  // Tested before the action, so a NOTICE keeps its own form whatever its text begins with.
  if (EqualsIgnoreCase(command, "NOTICE")) return Concat({"-> -", ownNick, "- ", masked}, kWhole);
  if (StartsWith(masked, kAction)) {
    std::string_view action = std::string_view(masked).substr(kAction.size());
    // The closing delimiter may be absent. "\x01ACTION waves\x01" leaves "waves", shown as "* me
    // waves".
    if (!action.empty() && action.back() == CtcpDelimiter) action.remove_suffix(1);
    return Concat({"* ", ownNick, " ", action}, kWhole);
  }
  if (IsChannel(target)) return Concat({"<", ownNick, "> ", masked}, kWhole);
  // TakeOwnMessage recognises a message to a person by this "<*" beginning; a change of form here
  // also changes the window it chooses.
  return Concat({"<*", ownNick, "*>", masked}, kWhole);
}

bool TakeOwnMessage(CoreContext& context, const IrcLine& line) {
  if (!IsMessageCommand(line.command) || line.paramCount < 2 ||
      !IsOwnNick(line.nick, context.settings.ownNick) ||
      !context.registration.Enabled("echo-message")) {
    return false;
  }
  const std::string_view target = line.Param(0);
  const std::string_view text = line.Param(1);
  std::string typedIn;
  const auto pending = FindPending(context, target);
  if (pending != context.messages.pending.end()) {
    typedIn = pending->window;
    // Removed before the CTCP return below, or the client's own requests would stay queued and
    // match later lines to the same target. The window name is copied first, as the entry dies
    // here.
    context.messages.pending.erase(pending);
  }
  // The client's own CTCP (a request, a reply, a DCC offer) already said what it sent.
  if (IsCtcpFramed(text) && !StartsWith(text, kAction)) return true;
  const std::string shown = OwnMessageText(context.settings.ownNick, line.command, target, text);
  // Its conversation's window; without one, where it was typed, but a
  // message to a person goes to the server window as it does unechoed.
  ConversationView* window = nullptr;
  if (const std::optional<int> k = context.windows.FindConversation(target)) {
    window = context.windows.Entry(*k).window;
  } else {
    window = WindowNamed(context, StartsWith(shown, "<*") ? std::string() : typedIn);
  }
  if (const std::optional<int> k = context.windows.FindEntryByWindow(window)) {
    // An echo this window already showed, known by its id or time, is consumed without a second
    // showing.
    if (!context.windows.Entry(*k).seen.Note(context.lineTags, shown)) return true;
  }
  ShowLine(window, shown);
  return true;
}

void NoticeRefusal(CoreContext& context, const IrcLine& line) {
  if (context.messages.pending.empty()) return;
  const bool labelled = !context.lineTags.label.empty();
  // ACK: taken without an answer; it went.
  if (labelled && EqualsIgnoreCase(line.command, "ACK")) {
    // No target is needed: the line has a label, and FindPending then compares nothing else.
    const auto taken = FindPending(context, {});
    if (taken != context.messages.pending.end()) context.messages.pending.erase(taken);
    return;
  }
  // Without a label only the listed numerics count. A 433 for the nick bob also names bob in
  // second place, and would otherwise mark a waiting message to him as refused.
  if (!IsError(line.command) || (!labelled && !RefusesMessage(line.command))) return;
  // In ":irc.test 404 me #a :..." parameter 0 is the user's nick and parameter 1 the target.
  const auto pending = FindPending(context, line.Param(1));
  if (pending == context.messages.pending.end()) return;
  ShowLine(WindowNamed(context, pending->window), std::string(kNotDeliveredText) + pending->line);
  context.messages.pending.erase(pending);
}

}  // namespace zelko
