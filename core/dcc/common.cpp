// What the DCC operations share: entries found and added, lines shown and
// sent, offers' addresses and listeners, phases and ends.
#include "core/dcc/common.h"

#include <random>

#include "core/connection/proxy_setting.h"
#include "core/dcc/chat.h"
#include "core/dcc/listing.h"
#include "core/dcc/text.h"
#include "core/settings/option_keys.h"
#include "core/windows.h"
#include "protocol/ctcp.h"
#include "protocol/dcc_offer.h"
#include "protocol/text.h"

namespace zelko {

// An id can be kept where a pointer cannot: an ended entry may be pruned in the meantime, and the
// lookup then gives nullptr.
DccEntry* FindDcc(DccState& dcc, int id) {
  for (auto& entry : dcc.entries) {
    if (entry->id == id) return entry.get();
  }
  return nullptr;
}

DccEntry* FindOpenDcc(DccState& dcc, DccKind kind, std::string_view nick,
                      std::string_view fileName) {
  auto& entries = dcc.entries;
  // Entries are appended in the order they were made, so searching from the back finds the newest
  // first.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    DccEntry& e = **it;
    if (e.kind != kind || e.Finished() || !EqualsIgnoreCase(e.nick, nick)) continue;
    if (fileName.empty() || e.fileName == fileName) return &e;
  }
  return nullptr;
}

// Open means neither Done nor Failed, so peers' unanswered offers count too.
std::size_t OpenDccCount(const DccState& dcc) {
  std::size_t n = 0;
  for (const auto& entry : dcc.entries) n += entry->Finished() ? 0 : 1;
  return n;
}

namespace {

// Ended entries beyond the ones kept for the list go, oldest first.
void PruneEnded(DccState& dcc) {
  std::size_t ended = 0;
  for (const auto& e : dcc.entries) ended += e->Finished() ? 1 : 0;
  // Walks from the front, where the oldest are, and removes just the surplus. Unfinished entries
  // are stepped over, whatever their age.
  for (auto it = dcc.entries.begin(); ended > kMaxDccEnded && it != dcc.entries.end();) {
    if ((*it)->Finished()) {
      it = dcc.entries.erase(it);
      --ended;
    } else {
      ++it;
    }
  }
}

// Once a run, when a proxy is set: DCC is made directly with the peer.
void TellDccBesideProxy(CoreContext& context) {
  if (context.dcc.proxyNoticeShown || !ParseProxySetting(context.options.proxy).route) return;
  context.dcc.proxyNoticeShown = true;
  ShowLine(context.windows.ServerWindow(),
           "[CLIENT] DCC connections do not go through the proxy: they are made directly with "
           "the peer");
}

}  // namespace

DccEntry& AddDcc(DccState& dcc, DccKind kind, std::string_view nick, Clock::TimePoint now) {
  // Pruning destroys ended entries, so pointers to those may dangle after this call. Open entries
  // are never removed here, and as each is held by its own unique_ptr, references to them stay
  // valid when the list changes.
  PruneEnded(dcc);
  auto entry = std::make_unique<DccEntry>();
  entry->id = dcc.nextId++;
  entry->kind = kind;
  entry->nick = std::string(nick);
  entry->since = now;
  dcc.entries.push_back(std::move(entry));
  return *dcc.entries.back();
}

void SayDcc(CoreContext& context, std::string_view text) {
  ShowLine(context.windows.ServerWindow(), "[CLIENT] " + std::string(text));
}

std::string RefusedLine(std::string_view what, std::string_view why) {
  return "[CLIENT] " + std::string(what) + ": " + std::string(why);
}

void SendDccRequest(CoreContext& context, std::string_view nick, std::string_view request) {
  // The closing NUL makes the delimiter a C string, which can be joined to the others with +.
  const char delimiter[] = {CtcpDelimiter, '\0'};
  context.SendLine(
      "PRIVMSG " + std::string(nick) + " :" + delimiter + std::string(request) + delimiter,
      SendKind::User);
}

bool IsDccNick(std::string_view nick) {
  // One character less than a window name may have, leaving room for the mark that DccChatWindow
  // puts before the nick.
  if (nick.empty() || nick.size() > kMaxWindowName - 1) return false;
  if (nick.front() == '#' || nick.front() == ':' || nick.front() == kDccChatMark) return false;
  for (char c : nick) {
    // Compared as unsigned, because bytes above 127, as in UTF-8 nicks, would be negative in a
    // signed char and be refused as control characters. A space would end the PRIVMSG target and a
    // comma would add a second one.
    const auto b = static_cast<unsigned char>(c);
    if (b <= ' ' || c == ',' || b == 127) return false;
  }
  return true;
}

std::string OfferAddress(CoreContext& context, std::string& error) {
  const std::string& own = context.options.dccOwnAddress;
  // The user's own address wins here, the reverse of ListenForPeer: the address peers are told may
  // be one that this machine cannot listen on, as behind a router.
  const std::string local = own.empty() ? context.connection.LocalAddress() : own;
  if (local.empty()) {
    error = "not connected to a server";
    return "";
  }
  std::string wire = DccWireAddress(local);
  if (wire.empty() || wire == "0") {
    error = "no address to offer (" + local + ")";
    return "";
  }
  return wire;
}

bool ListenForPeer(CoreContext& context, DccEntry& entry, std::string& error) {
  TellDccBesideProxy(context);
  // The server connection's own end is an address this machine has and the
  // peers reach; without one, the address the user gave.
  std::string local = context.connection.LocalAddress();
  if (local.empty()) local = context.options.dccOwnAddress;
  if (local.empty()) {
    error = "not connected to a server";
    return false;
  }
  if (!entry.connector.Listen(local, context.options.dccPorts, context.clock.Now(), error)) {
    return false;
  }
  return true;
}

// Connects to the peer's offer, or (passive) listens and answers it.
bool ConnectOrAnswer(CoreContext& context, DccEntry& entry, std::string& error) {
  if (!entry.passive) {
    TellDccBesideProxy(context);
    if (!entry.connector.Connect(entry.address, entry.port, context.clock.Now(), error)) {
      return false;
    }
    SetPhase(context, entry, DccPhase::Connecting);
    return true;
  }
  const std::string address = OfferAddress(context, error);
  // The address comes first, so no listener is opened when there is nothing to offer. On failure
  // the entry keeps its phase, and the callers end it with FailDcc.
  if (address.empty() || !ListenForPeer(context, entry, error)) return false;
  const std::string request =
      entry.kind == DccKind::Chat
          ? BuildDccChat(address, entry.connector.Port(), entry.token)
          : BuildDccSend(entry.fileName, address, entry.connector.Port(), entry.size, entry.token);
  // Sent only once the listener is up: the request needs its port, and the peer may connect as
  // soon as it reads it.
  SendDccRequest(context, entry.nick, request);
  SetPhase(context, entry, DccPhase::Waiting);
  return true;
}

std::string NewDccToken(DccState& dcc) {
  // The value 1 stands for not yet seeded. A seed of 1234567 gives 234568 as the first token, then
  // 234569 and so on. Even a seed that leaves 1 is used once and moves on to 2, so seeding is not
  // repeated.
  if (dcc.nextToken == 1) {
    // Not guessable from one run to the next; a token only pairs an answer
    // with its offer, the nick it came from is checked too.
    std::random_device seed;
    dcc.nextToken = 1 + seed() % 1000000;
  }
  return std::to_string(dcc.nextToken++);
}

void SetPhase(CoreContext& context, DccEntry& entry, DccPhase phase) {
  entry.phase = phase;
  // Restarts the phase's own time, while runningSince is set only on entering Running.
  entry.since = context.clock.Now();
  if (phase == DccPhase::Running) entry.runningSince = entry.since;
  // A transfer the user has started shows in the transfers window.
  ShowDccRow(context.desktop, context.clock.Now(), entry, phase != DccPhase::Running);
}

void FailDcc(CoreContext& context, DccEntry& entry, std::string_view why) {
  EndDcc(context, entry, DccPhase::Failed, why);
}

void EndDcc(CoreContext& context, DccEntry& entry, DccPhase phase, std::string_view why) {
  // Must come before the phase changes and the streams are reset. Position asks the live sender or
  // receiver; without one, a finished entry reports endedAtPosition. A Get that fails while
  // Resuming at 4096 thus records 4096, its start, where reading it after the phase change would
  // give 0.
  entry.endedAtPosition = entry.Position();
  entry.endedAt = context.clock.Now();
  entry.outcome = std::string(why);
  entry.phase = phase;
  entry.connector.Close();
  entry.chat.reset();
  entry.sender.reset();
  entry.receiver.reset();
  entry.reader.reset();
  entry.writer.reset();
  ShowDccRow(context.desktop, context.clock.Now(), entry, false);
  // Comes last, when the entry is already marked as ended. An empty reason says nothing, for
  // callers that return the error as a line themselves.
  if (!why.empty()) SayAboutDcc(context, entry, DccTitle(entry) + ": " + std::string(why));
}

void SayAboutDcc(CoreContext& context, const DccEntry& entry, std::string_view text) {
  // Looked up without opening: a chat whose window is missing reports in the server window, as
  // transfers do.
  ConversationView* chat = entry.kind == DccKind::Chat ? DccChatWindow(context, entry.nick, false)
                                                       : nullptr;
  ShowLine(chat ? chat : context.windows.ServerWindow(), "[CLIENT] " + std::string(text));
}

}  // namespace zelko
