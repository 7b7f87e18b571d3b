#include "commands/dcc_command.h"

#include <array>
#include <optional>
#include <string>

#include "commands/client_context.h"
#include "commands/execute_command.h"
#include "core/dcc/chat.h"
#include "core/dcc/dcc.h"
#include "core/dcc/get.h"
#include "core/dcc/listing.h"
#include "core/dcc/send.h"
#include "core/windows.h"
#include "protocol/text.h"

namespace zelko {

namespace {

struct DccWords {
  std::string_view nick;
  std::string_view rest;  // after the nick
};

DccWords NickAndRest(std::string_view text) {
  const FieldViews f = SplitFieldViews(text, " ");
  return {f[1], TrimSpacesView(f[2])};
}

std::string Chat(ClientContext& context, DccWords w) { return StartDccChat(context, w.nick); }

// Without a file named, the file dialog asks for one.
std::string Send(ClientContext& context, DccWords w) {
  if (w.rest.empty() && !w.nick.empty()) {
    const std::optional<std::string> file =
        context.desktop.ChooseFile("DCC Send to " + std::string(w.nick));
    if (!file) return "[CLIENT] DCC Send to " + std::string(w.nick) + ": no file chosen";
    return StartDccSend(context, w.nick, *file);
  }
  return StartDccSend(context, w.nick, w.rest);
}

std::string Get(ClientContext& context, DccWords w) {
  return StartDccGet(context, w.nick, w.rest, DccGetMode::AskIfExists);
}

std::string Resume(ClientContext& context, DccWords w) {
  return StartDccGet(context, w.nick, w.rest, DccGetMode::Resume);
}

// close chat|send|get NICK
std::string Close(ClientContext& context, DccWords w) {
  const std::string kind = UpperCase(w.nick);
  const std::string_view nick = WordAtView(w.rest, 1);
  if (kind == "CHAT") return CloseDcc(context, DccKind::Chat, nick);
  if (kind == "SEND") return CloseDcc(context, DccKind::Send, nick);
  if (kind == "GET") return CloseDcc(context, DccKind::Get, nick);
  return "[CLIENT] /dcc close chat|send|get NICK";
}

void ShowAllButLast(ClientContext& context, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i + 1 < lines.size(); ++i)
    ShowLine(context.windows.ServerWindow(), lines[i]);
}

std::string List(ClientContext& context, DccWords) {
  const std::vector<std::string> lines = ListDcc(context);
  ShowAllButLast(context, lines);
  return lines.back();
}

std::string Help(ClientContext& context, DccWords) {
  const std::vector<std::string> lines = {
      "[CLIENT] /dcc chat NICK: offer NICK a chat, or accept NICK's offer",
      "[CLIENT] /dcc send NICK FILE: offer NICK a file",
      "[CLIENT] /dcc send NICK: the same, the file chosen in a dialog",
      "[CLIENT] /dcc get NICK [FILE]: accept the file NICK offers (a file of that name is "
      "never overwritten: you may resume it or save under a new name)",
      "[CLIENT] /dcc resume NICK [FILE]: accept it and go on from the part already received",
      "[CLIENT] /dcc close chat|send|get NICK: end a chat, an offer or a transfer",
      "[CLIENT] /dcc list: what is offered, running and done",
  };
  ShowAllButLast(context, lines);
  return lines.back();
}

struct DccSubcommand {
  std::string_view name;
  int shortest;
  std::string (*run)(ClientContext&, DccWords);
};

constexpr std::array kSubcommands{
    DccSubcommand{"CHAT", 2, Chat},   DccSubcommand{"SEND", 1, Send},
    DccSubcommand{"GET", 1, Get},     DccSubcommand{"RESUME", 1, Resume},
    DccSubcommand{"CLOSE", 2, Close}, DccSubcommand{"LIST", 1, List},
    DccSubcommand{"HELP", 1, Help},
};

}  // namespace

// /dcc send bob notes.txt  ->  nothing sent to the server as typed
void DccCommand(CommandCall& call) {
  call.out.clear();
  const std::string word = UpperCase(call.target);
  for (const DccSubcommand& sub : kSubcommands) {
    if (MatchCommand(sub.name, word, sub.shortest)) {
      call.result = sub.run(call.context, NickAndRest(call.text));
      return;
    }
  }
  call.result = Help(call.context, {});
}

}  // namespace zelko
