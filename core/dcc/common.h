// What the DCC operations share: finding and adding entries, the lines they
// show and send, the address and listener of an offer, and how entries move
// between phases and end. Internal to core/dcc/.
#pragma once

#include <string>
#include <string_view>

#include "core/core_context.h"
#include "core/dcc/entry.h"
#include "core/dcc/state.h"
#include "platform/clock.h"

namespace zelko {

// The dash between what happened and what to do about it.
inline constexpr std::string_view kDccDash = " \xe2\x80\x94 ";

DccEntry* FindDcc(DccState& dcc, int id);
// The newest entry of that kind and nick not ended; of that file when
// `fileName` is not empty.
DccEntry* FindOpenDcc(DccState& dcc, DccKind kind, std::string_view nick,
                      std::string_view fileName = {});
// A new entry, its phase begun `now`; ended ones beyond those kept go.
DccEntry& AddDcc(DccState& dcc, DccKind kind, std::string_view nick, Clock::TimePoint now);
std::size_t OpenDccCount(const DccState& dcc);

// A "[CLIENT] " line in the server window.
void SayDcc(CoreContext& context, std::string_view text);
// "[CLIENT] what: why", the answer to an operation that could not be done.
std::string RefusedLine(std::string_view what, std::string_view why);
// PRIVMSG nick :^Arequest^A
void SendDccRequest(CoreContext& context, std::string_view nick, std::string_view request);
// A nick an offer can be sent to: one word, one target.
bool IsDccNick(std::string_view nick);

// The address offers carry (wire form); empty, with `error`, when there is none.
std::string OfferAddress(CoreContext& context, std::string& error);
// Listens for the entry's peer on the address of the server connection.
bool ListenForPeer(CoreContext& context, DccEntry& entry, std::string& error);
std::string NewDccToken(DccState& dcc);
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

}  // namespace zelko
