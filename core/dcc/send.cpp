// DCC Send: a file offered to a peer, by this side's listener or passively.
#include "core/dcc/send.h"

#include <memory>

#include "core/dcc/common.h"
#include "core/dcc/text.h"
#include "protocol/dcc_file_name.h"
#include "protocol/dcc_offer.h"
#include "protocol/line_sender.h"
#include "protocol/text.h"

namespace zelko {

namespace {

// What of a file name fits an offer line of 255 bytes with its terminator.
std::string FitOfferName(std::string_view nick, std::string_view name, std::size_t rest) {
  // "PRIVMSG nick :" + framing, "DCC SEND " + quotes, the numbers (`rest`).
  const std::size_t fixed = 8 + nick.size() + 2 + 2 + 9 + 2 + rest + kLineTerminator.size();
  // A nick of 3 bytes and a `rest` of 40 make `fixed` 66 plus the terminator. The sizes are
  // unsigned, so the comparison comes first: subtracting a larger `fixed` would wrap round to a
  // huge room.
  const std::size_t room = fixed < kMaxText ? kMaxText - fixed : 1;
  if (name.size() <= room) return std::string(name);
  const std::string safe = SafeDownloadName(name);  // keeps the extension when cutting
  return std::string(CutWholeCharacters(safe, room));
}

}  // namespace

// All checks that can refuse without an entry come first: nick, path, connection limit, address
// and opening the file. A refusal there leaves nothing in the list to clean up.
std::string StartDccSend(CoreContext& context, std::string_view nick, std::string_view path) {
  if (!IsDccNick(nick)) return "[CLIENT] DCC Send: no such nick to send to";
  if (path.empty()) return "[CLIENT] DCC Send: which file?";
  if (OpenDccCount(context.dcc) >= kMaxDccOpen) {
    return "[CLIENT] DCC Send: too many DCC connections";
  }
  std::string error;
  const std::string address = OfferAddress(context, error);
  if (address.empty()) return RefusedLine("DCC Send", error);
  std::unique_ptr<FileReader> reader = context.dcc.files->OpenToRead(std::string(path), error);
  if (!reader) return RefusedLine("DCC Send", "cannot read " + std::string(path) + ": " + error);
  DccEntry& entry = AddDcc(context.dcc, DccKind::Send, nick, context.clock.Now());
  entry.path = std::string(path);
  entry.size = reader->Size();
  // The reader stays open from the offer on, and the size offered is the one it reported.
  entry.reader = std::move(reader);
  entry.passive = context.options.dccPassive;
  const std::size_t numbers = address.size() + 30;
  entry.fileName = FitOfferName(nick, BaseName(path), numbers);
  if (entry.passive) {
    entry.token = NewDccToken(context.dcc);
  } else if (ListenForPeer(context, entry, error)) {
    entry.port = entry.connector.Port();
  } else {
    // The reason is left empty because the returned line already tells the user why.
    FailDcc(context, entry, "");
    return RefusedLine("DCC Send", error);
  }
  // The listener is already open at this point, so a peer that reacts at once finds the port in
  // use.
  SendDccRequest(context, nick,
                 BuildDccSend(entry.fileName, address, entry.port, entry.size, entry.token));
  // Waiting is the phase in which a peer's RESUME or passive answer is matched to this entry; in
  // another phase it would find no offer.
  SetPhase(context, entry, DccPhase::Waiting);
  return "[CLIENT] " + DccTitle(entry) + " (" + FormatSize(entry.size) + ") offered" +
         std::string(kDccDash) + "waiting for " + entry.nick;
}

}  // namespace zelko
