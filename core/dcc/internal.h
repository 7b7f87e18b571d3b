// What the DCC operations share. Internal to core/.
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"
#include "core/dcc/entry.h"
#include "core/view.h"

namespace zelko {

DccEntry* FindDcc(CoreContext& context, int id);
// The newest entry of that kind and nick not ended, in any of the phases
// given (all when none); of that file when `fileName` is not empty.
DccEntry* FindOpenDcc(CoreContext& context, DccKind kind, std::string_view nick,
                      std::string_view fileName = {});
DccEntry& AddDcc(CoreContext& context, DccKind kind, std::string_view nick);
std::size_t OpenDccCount(const CoreContext& context);

// A "[CLIENT] " line in the server window.
void SayDcc(CoreContext& context, std::string_view text);
// PRIVMSG nick :^Arequest^A
void SendDccRequest(CoreContext& context, std::string_view nick, std::string_view request);
// A nick an offer can be sent to: one word, one target.
bool IsDccNick(std::string_view nick);

// The address offers carry (wire form); empty, with `error`, when there is none.
std::string OfferAddress(CoreContext& context, std::string& error);
// Listens for the entry's peer on the address of the server connection.
bool ListenForPeer(CoreContext& context, DccEntry& entry, std::string& error);
std::string NewDccToken(CoreContext& context);
// Connects to the peer's offer, or (passive) listens and answers the offer
// with this side's address, port and the token.
bool ConnectOrAnswer(CoreContext& context, DccEntry& entry, std::string& error);

void SetPhase(CoreContext& context, DccEntry& entry, DccPhase phase);
// A "[CLIENT] " line where the user looks for it: a chat's window when
// open, else the server window.
void SayAboutDcc(CoreContext& context, const DccEntry& entry, std::string_view text);
// Ends the entry with a line saying why (nothing said when `why` is empty).
void FailDcc(CoreContext& context, DccEntry& entry, std::string_view why);
// Ends it as Done or Failed; its sockets and files close.
void EndDcc(CoreContext& context, DccEntry& entry, DccPhase phase, std::string_view why);

// Accepts the peer's offer (a file as DccGetMode::AskIfExists); the line to show.
std::string AcceptDccOffer(CoreContext& context, DccEntry& entry);
// Asks the user about a new offer with the question box, unless one is open:
// then the offer waits as its line in the server window.
void AskAboutDccOffer(CoreContext& context, int id);

// The entry's row in the transfers window (made and shown when `open`).
void ShowDccRow(CoreContext& context, const DccEntry& entry, bool open);
// The rows of running transfers, a few times a second.
void RefreshDccRows(CoreContext& context);

// The chat window of the nick; opened when `open` and missing.
ConversationView* DccChatWindow(CoreContext& context, std::string_view nick, bool open);
void SayInChatWindow(CoreContext& context, std::string_view nick, std::string_view text);

}  // namespace zelko
