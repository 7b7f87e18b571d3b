// What the user starts: offers, accepts, closes, the list, chat lines.
#include "core/dcc/dcc.h"
#include "core/dcc/internal.h"
#include "core/dcc/text.h"
#include "core/windows.h"
#include "protocol/dcc_file_name.h"
#include "protocol/dcc_offer.h"
#include "protocol/line_sender.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::string_view kDash = " \xe2\x80\x94 ";
// Bounds the search for a free name, so a folder full of copies cannot keep it looping.
constexpr int kMaxNumberedNames = 1000;

std::string Refused(std::string_view what, std::string_view why) {
  return "[CLIENT] " + std::string(what) + ": " + std::string(why);
}

// What of a file name fits an offer line of 255 bytes with its terminator.
std::string FitOfferName(std::string_view nick, std::string_view name, std::size_t rest) {
  // "PRIVMSG nick :" + framing, "DCC SEND " + quotes, the numbers (`rest`).
  const std::size_t fixed = 8 + nick.size() + 2 + 2 + 9 + 2 + rest + kLineTerminator.size();
  // When the fixed parts already fill the line, one byte is left for the name; the unsigned
  // subtraction would otherwise wrap round.
  const std::size_t room = fixed < kMaxText ? kMaxText - fixed : 1;
  if (name.size() <= room) return std::string(name);
  const std::string safe = SafeDownloadName(name);  // keeps the extension when cutting
  return std::string(CutWholeCharacters(safe, room));
}

// A free name in the folder: the safe name, else "name (n).ext".
std::string FreePath(CoreContext& context, const std::string& folder, const std::string& safe) {
  std::string path = folder + "/" + safe;
  // With "a.txt" and "a (1).txt" taken, the loop stops at "a (2).txt". After the last number the
  // path is returned unchecked, so the result is only a candidate and CreateNew has the final
  // word.
  for (int n = 1; context.dcc.files->Exists(path) && n <= kMaxNumberedNames; ++n) {
    path = folder + "/" + NumberedName(safe, n);
  }
  return path;
}

// The file a new Get writes: a new one, never one that exists.
bool CreateGetFile(CoreContext& context, DccEntry& entry, const std::string& folder,
                   const std::string& safe, std::string& error) {
  // Each attempt searches for a free name again, because the gap between Exists and CreateNew lets
  // another program take it. After three failures `error` holds the reason from the last attempt.
  for (int attempt = 0; attempt < 3; ++attempt) {
    entry.path = FreePath(context, folder, safe);
    entry.writer = context.dcc.files->CreateNew(entry.path, error);
    if (entry.writer) return true;  // another may have taken the name meanwhile: try again
  }
  return false;
}

// Asks whether the part of the file already there is resumed; nothing when
// the offer went while the box was open.
std::optional<DccGetMode> AskResumeOrNewName(CoreContext& context, int id, const std::string& path,
                                             std::uint64_t existing, std::uint64_t size) {
  // While this is set, AskAboutDccOffer returns at once, so offers that arrive during the box do
  // not stack a second one on top.
  context.dcc.asking = true;
  const bool resume = context.desktop.Ask(
      path + " exists with " + FormatSize(existing) + " of " + FormatSize(size) +
          ". Resume it, or save the file under a new name?",
      "DCC Get", "&Resume", "&New name");
  context.dcc.asking = false;
  // The entry is found again by id because it may have ended while the box was open; a reference
  // from before the call must not be used here.
  const DccEntry* entry = FindDcc(context, id);
  if (!entry || entry->phase != DccPhase::Offered) return std::nullopt;
  return resume ? DccGetMode::Resume : DccGetMode::NewName;
}

// Accepts a file in one of three ways: ask and call itself with the answer, request a resume and
// wait for the peer's ACCEPT, or create a new file and connect right away. The folder is made
// first, since all three need it.
std::string AcceptGet(CoreContext& context, DccEntry& entry, DccGetMode mode) {
  const std::string folder = DownloadFolder(context);
  std::string error;
  if (!context.dcc.files->MakeFolder(folder, error)) {
    FailDcc(context, entry, "");
    return Refused(DccTitle(entry), "cannot use the folder " + folder + ": " + error);
  }
  const std::string safe = SafeDownloadName(entry.fileName);
  const std::string path = folder + "/" + safe;
  const std::optional<std::uint64_t> existing = context.dcc.files->RegularFileSize(path);
  // Only a real part counts. For an offer of 1000 bytes, 400 on disk can be resumed, while 0, 1000
  // or more leads to a new name even when Resume was asked for.
  const bool resumable = existing && *existing > 0 && *existing < entry.size;
  // If a question box is already open, no second one is shown and the file goes under a new name.
  if (resumable && mode == DccGetMode::AskIfExists && !context.dcc.asking) {
    const int id = entry.id;
    const std::optional<DccGetMode> chosen =
        AskResumeOrNewName(context, id, path, *existing, entry.size);
    if (!chosen) return "[CLIENT] The offer is gone";
    // The id was confirmed just before, so the lookup finds the entry. The chosen mode is never
    // AskIfExists, so this goes one level deep, and the size on disk is read again in case it
    // changed during the box.
    return AcceptGet(context, *FindDcc(context, id), *chosen);
  }
  if (resumable && mode == DccGetMode::Resume) {
    entry.path = path;
    entry.start = *existing;
    // A passive offer has no port to be known by, so 0 goes out and the token identifies it. No
    // file is opened and no connection made yet: that happens when the ACCEPT arrives and its
    // position equals entry.start.
    SendDccRequest(context, entry.nick,
                   BuildDccResume(DccVerb::Resume, entry.fileName, entry.passive ? 0 : entry.port,
                                  entry.start, entry.token));
    SetPhase(context, entry, DccPhase::Resuming);
    return "[CLIENT] " + DccTitle(entry) + ": asked to resume at " + FormatSize(entry.start) +
           " into " + path;
  }
  // The file is created before connecting, so there is a place for the data as soon as the peer
  // sends. If either step fails, the entry ends and `error` tells which one.
  if (!CreateGetFile(context, entry, folder, safe, error) ||
      !ConnectOrAnswer(context, entry, error)) {
    FailDcc(context, entry, "");
    return Refused(DccTitle(entry), error);
  }
  return "[CLIENT] " + DccTitle(entry) + " accepted: saving as " + entry.path;
}

// The window opens only once the connection attempt or the passive answer has started, so a
// failure leaves no empty chat window behind.
std::string AcceptChat(CoreContext& context, DccEntry& entry) {
  std::string error;
  if (!ConnectOrAnswer(context, entry, error)) {
    FailDcc(context, entry, "");
    return Refused(DccTitle(entry), error);
  }
  DccChatWindow(context, entry.nick, true);
  const std::string line = "[CLIENT] " + DccTitle(entry) + ": connecting";
  SayInChatWindow(context, entry.nick, line);
  return line;
}

// The address is settled before an entry is added. A passive offer carries port 0 and a token by
// which the peer's answer is recognised; otherwise the listener must be open first, because its
// port goes into the request.
std::string OfferChat(CoreContext& context, std::string_view nick) {
  std::string error;
  const std::string address = OfferAddress(context, error);
  if (address.empty()) return Refused("DCC Chat", error);
  DccEntry& entry = AddDcc(context, DccKind::Chat, nick);
  std::string request;
  if (context.options.dccPassive) {
    entry.passive = true;
    entry.token = NewDccToken(context);
    request = BuildDccChat(address, 0, entry.token);
  } else if (ListenForPeer(context, entry, error)) {
    entry.port = entry.connector.Port();
    request = BuildDccChat(address, entry.port, "");
  } else {
    FailDcc(context, entry, "");
    return Refused("DCC Chat", error);
  }
  SendDccRequest(context, entry.nick, request);
  SetPhase(context, entry, DccPhase::Waiting);
  DccChatWindow(context, nick, true);
  // kDash views a whole string literal, so its data() ends in a null and can be appended as a C
  // string. A view of part of a string would not allow this.
  const std::string line = "[CLIENT] DCC Chat offered to " + entry.nick + kDash.data() +
                           "waiting for an answer";
  SayInChatWindow(context, nick, line);
  return line;
}

}  // namespace

std::string AcceptDccOffer(CoreContext& context, DccEntry& entry) {
  return entry.kind == DccKind::Chat ? AcceptChat(context, entry)
                                     : AcceptGet(context, entry, DccGetMode::AskIfExists);
}

std::string StartDccChat(CoreContext& context, std::string_view nick) {
  if (!IsDccNick(nick)) return "[CLIENT] DCC Chat: no such nick to chat with";
  // An offer from the same nick is accepted instead of crossed with a new one. This comes before
  // the limit check, as accepting adds no entry to the count.
  if (DccEntry* offered = FindOpenDcc(context, DccKind::Chat, nick)) {
    if (offered->phase == DccPhase::Offered) return AcceptChat(context, *offered);
    return "[CLIENT] " + DccTitle(*offered) + " is already open";
  }
  if (OpenDccCount(context) >= kMaxDccOpen) return "[CLIENT] DCC Chat: too many DCC connections";
  return OfferChat(context, nick);
}

// Nothing is added to the list until the address is known and the file is open. From AddDcc on, a
// failure has to go through FailDcc so that the entry ends and the reader closes.
std::string StartDccSend(CoreContext& context, std::string_view nick, std::string_view path) {
  if (!IsDccNick(nick)) return "[CLIENT] DCC Send: no such nick to send to";
  if (path.empty()) return "[CLIENT] DCC Send: which file?";
  if (OpenDccCount(context) >= kMaxDccOpen) return "[CLIENT] DCC Send: too many DCC connections";
  std::string error;
  const std::string address = OfferAddress(context, error);
  if (address.empty()) return Refused("DCC Send", error);
  std::unique_ptr<FileReader> reader = context.dcc.files->OpenToRead(std::string(path), error);
  if (!reader) return Refused("DCC Send", "cannot read " + std::string(path) + ": " + error);
  DccEntry& entry = AddDcc(context, DccKind::Send, nick);
  entry.path = std::string(path);
  entry.size = reader->Size();
  entry.reader = std::move(reader);
  entry.passive = context.options.dccPassive;
  const std::size_t numbers = address.size() + 30;
  entry.fileName = FitOfferName(nick, BaseName(path), numbers);
  if (entry.passive) {
    entry.token = NewDccToken(context);
  } else if (ListenForPeer(context, entry, error)) {
    entry.port = entry.connector.Port();
  } else {
    FailDcc(context, entry, "");
    return Refused("DCC Send", error);
  }
  SendDccRequest(context, nick,
                 BuildDccSend(entry.fileName, address, entry.port, entry.size, entry.token));
  SetPhase(context, entry, DccPhase::Waiting);
  return "[CLIENT] " + DccTitle(entry) + " (" + FormatSize(entry.size) + ") offered" +
         std::string(kDash) + "waiting for " + entry.nick;
}

std::string StartDccGet(CoreContext& context, std::string_view nick, std::string_view fileName,
                        DccGetMode mode) {
  DccEntry* entry = FindOpenDcc(context, DccKind::Get, nick, fileName);
  if (!entry && !fileName.empty()) {
    // The name as shown after it was made safe finds the offer too.
    for (auto& e : context.dcc.entries) {
      // The comparison with the safe name is exact, including case. There is no early exit, so of
      // several matching offers the last in the list is taken.
      if (e->kind == DccKind::Get && e->phase == DccPhase::Offered &&
          EqualsIgnoreCase(e->nick, nick) && SafeDownloadName(e->fileName) == fileName) {
        entry = e.get();
      }
    }
  }
  // An entry already resuming, connecting or running is turned away too, so a repeated command
  // does not accept the same file twice.
  if (!entry || entry->phase != DccPhase::Offered) {
    return "[CLIENT] DCC Get: " + std::string(nick) + " offers no file" +
           (fileName.empty() ? "" : " named " + std::string(fileName));
  }
  return AcceptGet(context, *entry, mode);
}

std::string CloseDcc(CoreContext& context, DccKind kind, std::string_view nick) {
  DccEntry* entry = FindOpenDcc(context, kind, nick);
  if (!entry) return "[CLIENT] No " + DccKindName(kind) + " with " + std::string(nick);
  // Read before FailDcc, which changes the phase; afterwards a declined offer could not be told
  // from a closed connection.
  const bool offered = entry->phase == DccPhase::Offered;
  FailDcc(context, *entry, offered ? "declined" : "closed");
  return "[CLIENT] " + DccTitle(*entry) + (offered ? " declined" : " closed");
}

// An unknown id or a transfer that has just ended is ignored, so a late click on a row does no
// harm.
void CancelDccTransfer(CoreContext& context, int id) {
  if (DccEntry* entry = FindDcc(context, id); entry && !entry->Finished()) {
    FailDcc(context, *entry, "cancelled");
  }
}

std::vector<std::string> ListDcc(const CoreContext& context) {
  std::vector<std::string> lines;
  for (const auto& entry : context.dcc.entries) {
    lines.push_back(DccListLine(*entry, context.clock.Now()));
  }
  if (lines.empty()) lines.push_back("[CLIENT] No DCC chats or transfers");
  return lines;
}

std::string SayInDccChat(CoreContext& context, std::string_view nick, std::string_view text,
                         bool action) {
  DccEntry* entry = FindOpenDcc(context, DccKind::Chat, nick);
  // Running alone is not enough: the chat object is used below, so it must exist as well.
  if (!entry || entry->phase != DccPhase::Running || !entry->chat) {
    return "[CLIENT] The DCC Chat with " + std::string(nick) + " is not connected";
  }
  const std::string own = context.settings.ownNick;
  // The literal is split after \x01 because a hex escape takes in all hex digits that follow, and
  // the A and C of ACTION are such digits.
  const std::string line =
      action ? "\x01" "ACTION " + std::string(text) + "\x01" : std::string(text);
  if (!entry->chat->SendLine(line)) return "[CLIENT] The DCC Chat with " + entry->nick + " is stuck";
  // The sent text is returned in display form, with the user's own nick, since the peer does not
  // echo it.
  return action ? "* " + own + " " + std::string(text) : "<*" + own + "*>" + std::string(text);
}

// Closing the window ends the chat in any open phase, including an offer still waiting. If the
// chat has already ended, no entry is found and nothing happens.
void DccChatWindowClosed(CoreContext& context, std::string_view nick) {
  if (DccEntry* entry = FindOpenDcc(context, DccKind::Chat, nick)) {
    FailDcc(context, *entry, "closed");
  }
}

}  // namespace zelko
