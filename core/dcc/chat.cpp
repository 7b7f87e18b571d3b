// DCC Chat: offers made and accepted, lines typed, and the chat windows.
#include "core/dcc/chat.h"

#include "core/dcc/common.h"
#include "core/dcc/text.h"
#include "core/windows.h"
#include "protocol/dcc_offer.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// The address is worked out before an entry is added, so a refusal for lack of one leaves nothing
// in the list. A listener that fails comes later, and its entry stays there as Failed.
std::string OfferChat(CoreContext& context, std::string_view nick) {
  std::string error;
  const std::string address = OfferAddress(context, error);
  if (address.empty()) return RefusedLine("DCC Chat", error);
  DccEntry& entry = AddDcc(context.dcc, DccKind::Chat, nick, context.clock.Now());
  std::string request;
  if (context.options.dccPassive) {
    // A passive offer carries port 0 and a token: the peer listens instead, and the token pairs
    // its answer with this entry.
    entry.passive = true;
    entry.token = NewDccToken(context.dcc);
    request = BuildDccChat(address, 0, entry.token);
  } else if (ListenForPeer(context, entry, error)) {
    entry.port = entry.connector.Port();
    request = BuildDccChat(address, entry.port, "");
  } else {
    // The empty reason keeps FailDcc silent, since the caller gets the error in the returned line.
    FailDcc(context, entry, "");
    return RefusedLine("DCC Chat", error);
  }
  SendDccRequest(context, entry.nick, request);
  SetPhase(context, entry, DccPhase::Waiting);
  DccChatWindow(context, nick, true);
  const std::string line = "[CLIENT] DCC Chat offered to " + entry.nick + kDccDash.data() +
                           "waiting for an answer";
  SayInChatWindow(context, nick, line);
  return line;
}

}  // namespace

std::string AcceptDccChat(CoreContext& context, DccEntry& entry) {
  std::string error;
  if (!ConnectOrAnswer(context, entry, error)) {
    FailDcc(context, entry, "");
    return RefusedLine(DccTitle(entry), error);
  }
  DccChatWindow(context, entry.nick, true);
  const std::string line = "[CLIENT] " + DccTitle(entry) + ": connecting";
  SayInChatWindow(context, entry.nick, line);
  return line;
}

std::string StartDccChat(CoreContext& context, std::string_view nick) {
  if (!IsDccNick(nick)) return "[CLIENT] DCC Chat: no such nick to chat with";
  // The newest open chat with the nick decides. A peer's offer is accepted, while this side's own
  // unanswered offer is in phase Waiting and counts as already open, so repeating the command
  // sends no second request.
  if (DccEntry* offered = FindOpenDcc(context.dcc, DccKind::Chat, nick)) {
    if (offered->phase == DccPhase::Offered) return AcceptDccChat(context, *offered);
    return "[CLIENT] " + DccTitle(*offered) + " is already open";
  }
  // Checked only for new offers: accepting one adds no entry, as the peer's offer is already among
  // those counted.
  if (OpenDccCount(context.dcc) >= kMaxDccOpen) {
    return "[CLIENT] DCC Chat: too many DCC connections";
  }
  return OfferChat(context, nick);
}

std::string SayInDccChat(CoreContext& context, std::string_view nick, std::string_view text,
                         bool action) {
  DccEntry* entry = FindOpenDcc(context.dcc, DccKind::Chat, nick);
  if (!entry || entry->phase != DccPhase::Running || !entry->chat) {
    return "[CLIENT] The DCC Chat with " + std::string(nick) + " is not connected";
  }
  const std::string own = context.settings.ownNick;
  // The octal escape matters: a hex escape would go on into the A and C of ACTION, which are hex
  // digits, while an octal one ends after three digits.
  const std::string line = action ? "\001ACTION " + std::string(text) + "\x01" : std::string(text);
  // False means the backlog is full and nothing of this line was queued, so no echo is returned.
  if (!entry->chat->SendLine(line))
    return "[CLIENT] The DCC Chat with " + entry->nick + " is stuck";
  return action ? "* " + own + " " + std::string(text) : "<*" + own + "*>" + std::string(text);
}

void DccChatWindowClosed(CoreContext& context, std::string_view nick) {
  // Any unfinished phase matches, so closing the window also ends an offer still waiting for an
  // answer.
  if (DccEntry* entry = FindOpenDcc(context.dcc, DccKind::Chat, nick)) {
    FailDcc(context, *entry, "closed");
  }
}

ConversationView* DccChatWindow(CoreContext& context, std::string_view nick, bool open) {
  const std::string name = std::string(1, kDccChatMark) + std::string(nick);
  if (const std::optional<int> k = context.windows.FindEntryByName(name, 2)) {
    return context.windows.Entry(*k).window;
  }
  if (!open) return nullptr;
  // The new window's name travels in this context field, so it must be set before the call that
  // opens the window.
  context.PendingWindowText = Cut(name, kMaxPendingWindowText);
  return OpenConversationWindow(context);
}

void SayInChatWindow(CoreContext& context, std::string_view nick, std::string_view text) {
  // Passing false means that showing a line never opens a window; OfferChat and AcceptDccChat open
  // theirs first.
  ShowLine(DccChatWindow(context, nick, false), text);
}

}  // namespace zelko
