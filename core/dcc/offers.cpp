// What a peer's DCC requests do: new offers, answers to this side's passive
// offers, and the resume handshake; and the question box about an offer: one
// at a time, offers that arrive while it is open wait as their lines,
// answerable with /dcc get and /dcc chat.
#include "core/dcc/offers.h"

#include "core/dcc/chat.h"
#include "core/dcc/common.h"
#include "core/dcc/get.h"
#include "core/dcc/text.h"
#include "core/windows.h"
#include "protocol/dcc_offer.h"
#include "protocol/text.h"

namespace zelko {

namespace {

std::string Where(const DccRequest& r) {
  return r.Passive() ? "passive" : FormatEndpoint(r.address, r.port);
}

// An answer to this side's passive offer of that kind: the peer listens now.
bool AnswersPassiveOffer(CoreContext& context, DccKind kind, std::string_view nick,
                         const DccRequest& r) {
  if (r.port == 0 || r.token.empty()) return false;
  DccEntry* entry = FindOpenDcc(context.dcc, kind, nick);
  if (!entry || entry->phase != DccPhase::Waiting || !entry->passive || entry->token != r.token) {
    return false;
  }
  entry->address = r.address;
  entry->port = r.port;
  entry->passive = false;  // this side connects now
  std::string error;
  if (!entry->connector.Connect(entry->address, entry->port, context.clock.Now(), error)) {
    FailDcc(context, *entry, error);
  } else {
    SetPhase(context, *entry, DccPhase::Connecting);
  }
  return true;
}

// A new offer from the nick: it replaces one the user has not answered yet.
DccEntry* AddOffer(CoreContext& context, DccKind kind, std::string_view nick, const DccRequest& r) {
  DccEntry* old = FindOpenDcc(context.dcc, kind, nick, kind == DccKind::Get ? r.fileName : "");
  if (old && old->phase == DccPhase::Offered) FailDcc(context, *old, "");
  if (OpenDccCount(context.dcc) >= kMaxDccOpen) {
    SayDcc(context, "DCC offer from " + std::string(nick) + " refused: too many DCC connections");
    return nullptr;
  }
  DccEntry& entry = AddDcc(context.dcc, kind, nick, context.clock.Now());
  entry.phase = DccPhase::Offered;
  entry.fileName = r.fileName;
  entry.address = r.address;
  entry.port = r.port;
  entry.token = r.token;
  entry.passive = r.Passive();
  entry.size = r.size;
  return &entry;
}

// DCC CHAT chat ADDRESS PORT [TOKEN]
void ReceiveChat(CoreContext& context, std::string_view nick, const DccRequest& r) {
  if (AnswersPassiveOffer(context, DccKind::Chat, nick, r)) return;
  DccEntry* entry = AddOffer(context, DccKind::Chat, nick, r);
  if (!entry) return;
  SayDcc(context, "DCC Chat offered by " + std::string(nick) + " (" + Where(r) + ")" +
                      std::string(kDccDash) + "/dcc chat " + std::string(nick) + " to accept");
  AskAboutDccOffer(context, entry->id);
}

// DCC SEND NAME ADDRESS PORT SIZE [TOKEN]
void ReceiveSend(CoreContext& context, std::string_view nick, const DccRequest& r) {
  if (AnswersPassiveOffer(context, DccKind::Send, nick, r)) return;
  DccEntry* entry = AddOffer(context, DccKind::Get, nick, r);
  if (!entry) return;
  SayDcc(context, "DCC Send of " + DccShownName(*entry) + " (" + FormatSize(r.size) +
                      ") offered by " + std::string(nick) + " (" + Where(r) + ")" +
                      std::string(kDccDash) + "/dcc get " + std::string(nick) + " to accept");
  AskAboutDccOffer(context, entry->id);
}

// The entry a RESUME or ACCEPT is about: by its port, or by the passive token.
DccEntry* MatchResume(DccState& dcc, DccKind kind, DccPhase phase, std::string_view nick,
                      const DccRequest& r) {
  for (auto& e : dcc.entries) {
    if (e->kind != kind || e->phase != phase || !EqualsIgnoreCase(e->nick, nick)) continue;
    const bool byPort = r.port != 0 && !e->passive && e->port == r.port;
    const bool byToken = !r.token.empty() && e->passive && e->token == r.token;
    if (byPort || byToken) return e.get();
  }
  return nullptr;
}

// DCC RESUME NAME PORT POSITION [TOKEN]: the receiver has part of the file.
void ReceiveResume(CoreContext& context, std::string_view nick, const DccRequest& r) {
  DccEntry* entry = MatchResume(context.dcc, DccKind::Send, DccPhase::Waiting, nick, r);
  if (!entry) {
    SayDcc(context, "DCC Resume from " + std::string(nick) + " matches no offer");
    return;
  }
  if (r.position > entry->size) {
    FailDcc(context, *entry, "asked to resume beyond the end of the file");
    return;
  }
  entry->start = r.position;
  SendDccRequest(context, entry->nick,
                 BuildDccResume(DccVerb::Accept, r.fileName, r.port, r.position, r.token));
  SayDcc(context, DccTitle(*entry) + ": resumed at " + FormatSize(r.position));
}

// DCC ACCEPT NAME PORT POSITION [TOKEN]: the sender goes on from there.
void ReceiveAccept(CoreContext& context, std::string_view nick, const DccRequest& r) {
  DccEntry* entry = MatchResume(context.dcc, DccKind::Get, DccPhase::Resuming, nick, r);
  if (!entry) {
    SayDcc(context, "DCC Accept from " + std::string(nick) + " matches no request");
    return;
  }
  if (r.position != entry->start) {
    FailDcc(context, *entry,
            "the sender would resume at " + std::to_string(r.position) + ", not at " +
                std::to_string(entry->start));
    return;
  }
  std::string error;
  entry->writer = context.dcc.files->Append(entry->path, error);
  if (entry->writer && entry->writer->Size() != entry->start) {
    entry->writer.reset();
    error = "the file changed meanwhile";
  }
  if (!entry->writer || !ConnectOrAnswer(context, *entry, error)) {
    FailDcc(context, *entry, error);
  }
}

// What the question box asks about the offer.
std::string Question(const DccEntry& entry) {
  if (entry.kind == DccKind::Chat) {
    return entry.nick + " offers a DCC Chat. Accept?";
  }
  return entry.nick + " offers " + DccShownName(entry) + " (" + FormatSize(entry.size) +
         "). Accept?";
}

}  // namespace

void HandleDccRequest(CoreContext& context, std::string_view nick, std::string_view request) {
  const DccParse parse = ParseDccRequest(request);
  if (!parse.request || !IsDccNick(nick)) {
    const DccRefusal why = parse.request ? DccRefusal::Malformed : parse.refusal;
    SayDcc(context, "DCC request from " + std::string(nick) +
                        " refused: " + std::string(DccRefusalText(why)));
    return;
  }
  const DccRequest& r = *parse.request;
  switch (r.verb) {
    case DccVerb::Chat: ReceiveChat(context, nick, r); break;
    case DccVerb::Send: ReceiveSend(context, nick, r); break;
    case DccVerb::Resume: ReceiveResume(context, nick, r); break;
    case DccVerb::Accept: ReceiveAccept(context, nick, r); break;
  }
}

std::string AcceptDccOffer(CoreContext& context, DccEntry& entry) {
  return entry.kind == DccKind::Chat ? AcceptDccChat(context, entry)
                                     : AcceptDccGet(context, entry, DccGetMode::AskIfExists);
}

void AskAboutDccOffer(CoreContext& context, int id) {
  if (context.dcc.asking) return;
  const DccEntry* entry = FindDcc(context.dcc, id);
  if (!entry) return;
  // The box runs its own event loop: ticks go on, and this entry may end or
  // more offers arrive meanwhile. It is looked up afresh afterwards.
  context.dcc.asking = true;
  const DccKind titled = entry->kind == DccKind::Chat ? DccKind::Chat : DccKind::Send;
  const bool accepted =
      context.desktop.Ask(Question(*entry), DccKindName(titled), "&Accept", "&Decline");
  context.dcc.asking = false;
  DccEntry* offer = FindDcc(context.dcc, id);
  if (!offer || offer->phase != DccPhase::Offered) return;
  if (!accepted) {
    FailDcc(context, *offer, "declined");
    return;
  }
  ShowLine(context.windows.ServerWindow(), AcceptDccOffer(context, *offer));
}

}  // namespace zelko
