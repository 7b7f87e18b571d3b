#include "commands/typed_line.h"

#include <optional>
#include <string>
#include <vector>

#include "commands/client_context.h"
#include "commands/execute_command.h"
#include "core/connection/reconnect.h"
#include "core/dcc/chat.h"
#include "core/windows.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::size_t kMaxQueryNick = 100;

// The first word of a line: the text before its first space, or all of it.
std::string_view FirstWord(std::string_view line) { return line.substr(0, line.find(' ')); }

// The words of a text from word n on, separated by single spaces.
std::string WordsOn(std::string_view text, int n) {
  return TrimSpaces(AllWordsFrom(text, n), kWhole);
}

// A slash line of a channel or query window named `name`: "/me" and an alias
// whose body begins with ME become an action there; other commands stay.
// Every typed word goes along: the action is split into lines when long.
std::string RewriteSlashLine(const ClientContext& context, std::string_view name,
                             std::string_view line) {
  if (UpperCase(FirstWord(line)) == "/ME") {
    return "/me " + std::string(name) + " " + AllWordsFrom(line, 2);
  }
  const std::string_view typed = line.substr(1);
  const std::string word = WordAt(typed, 1);
  const std::string body = context.aliases.FindAlias(word);
  if (body.empty() || UpperCase(WordAt(body, 1)) != "ME") return std::string(line);
  if (typed == word) return "/me " + std::string(name) + " " + AllWordsFrom(body, 2);
  // More follows the alias name: the body's words, then the typed ones.
  const std::string words = TrimSpaces(WordsOn(body, 2) + " " + WordsOn(typed, 2), kWhole);
  return "/me " + std::string(name) + " " + words;
}

// "/part" in a channel window without a channel leaves that channel; the
// words after it are the reason. With a channel it stays as typed.
std::string PartHere(std::string_view channel, std::string_view line) {
  const std::string_view word = FirstWord(line);
  const std::string rest = TrimSpaces(line.substr(word.size()));
  if (!rest.empty() && (rest.front() == '#' || rest.front() == '&')) return std::string(line);
  if (rest.empty()) return Concat({word, " ", channel});
  return Concat({word, " ", channel, " :", rest});
}

// Plain text in a channel or query window is a message to its channel or
// person; a query window shows the echo itself (HereMarker).
std::string RewriteConversationLine(const ClientContext& context, const ConversationView& window,
                                    std::string_view line) {
  const std::string name = GetName(context.windows, window);
  if (window.Kind() == WindowKind::Channel && UpperCase(FirstWord(line)) == "/PART") {
    return PartHere(name, line);
  }
  if (StartsWith(line, "/")) return RewriteSlashLine(context, name, line);
  const std::string message = "/msg " + name + " " + std::string(line);
  return window.Kind() == WindowKind::Query ? std::string(1, HereMarker) + message : message;
}

// The heading, each alias as name=body, each on a line of its own in the
// server window; the result is the closing line.
std::string ListAliases(ClientContext& context, std::string_view heading) {
  if (context.aliases.Empty()) return "[CLIENT] No aliases defined";
  ConversationView* server = context.windows.ServerWindow();
  ShowLine(server, heading);
  for (const AliasEntry& alias : context.aliases.Entries()) {
    ShowLine(server, "[ALIAS LIST] " + alias.name + "=" + alias.body);
  }
  return "[CLIENT] End of ALIAS list.";
}

// What every kind of window does with a command line.
void RunCommandLine(ClientContext& context, ConversationView& window, std::string_view line) {
  const bool here = StartsWith(line, std::string_view(&HereMarker, 1));
  if (here) line.remove_prefix(1);
  std::vector<std::string> texts = ExecuteCommandTexts(context, line);
  std::string& result = texts.front();
  ConversationView* server = context.windows.ServerWindow();
  if (result == QuitMarker && !context.session.connected && server) {
    server->SetTitle(kServerWindowTitle);
  }
  if (StartsWith(result, std::string_view(&AliasListMarker, 1))) {
    result = ListAliases(context, std::string_view(result).substr(1));
  }
  if (StartsWith(result, std::string_view(&QueryMarker, 1))) {
    StartQuery(context, Cut(std::string_view(result).substr(1), kMaxQueryNick), &window);
    return;
  }
  for (const std::string& text : texts) {
    if (text.empty()) continue;  // a message the server's echo is to show
    const bool toServer = !here && (StartsWith(text, "[") || StartsWith(text, "<*"));
    ShowLine(toServer ? server : &window, text);
  }
}

bool IsDccChatWindow(const ClientContext& context, const ConversationView& window) {
  return window.Kind() == WindowKind::Query &&
         StartsWith(GetName(context.windows, window), std::string_view(&kDccChatMark, 1));
}

// In a DCC Chat window text and actions go over the chat connection; other
// command lines run as anywhere.
void HandleDccChatLine(ClientContext& context, ConversationView& window, std::string_view line) {
  const std::string nick = GetName(context.windows, window).substr(1);
  if (UpperCase(FirstWord(line)) == "/ME") {
    ShowLine(&window, SayInDccChat(context, nick, TrimSpaces(line.substr(3)), true));
  } else if (StartsWith(line, "/")) {
    RunCommandLine(context, window, line);
  } else {
    ShowLine(&window, SayInDccChat(context, nick, line, false));
  }
}

// The line as the recording and a "not sent" line show it: its secrets
// hidden as its echo hides them, also where an alias puts them.
std::string MaskedTypedLine(ClientContext& context, const ConversationView& window,
                            std::string_view line) {
  if (line.starts_with('/')) return MaskTypedCommand(context.aliases, line.substr(1));
  if (window.Kind() == WindowKind::Server) return MaskTypedCommand(context.aliases, line).substr(1);
  return MaskTypedSecrets(line, GetName(context.windows, window));
}

}  // namespace

void StartQuery(ClientContext& context, std::string_view nick, ConversationView* owner) {
  const QueryOpening opening = OpenQueryWindow(context, nick, owner);
  if (!opening.window && !opening.alreadyOpen) {
    ShowLine(context.windows.ServerWindow(), "[CLIENT] No room for another window");
  }
}

// The line is taken whole: whoever hands it on (the input line, the start-up
// script, a menu command) has bounded it.
void HandleTypedLine(ClientContext& context, ConversationView& window, std::string_view line) {
  const std::string_view typed = line;
  // What this sends is the user's, from this window: should the connection
  // drop first, the window is told what did not go.
  OriginScope origin(context.connection, GetName(context.windows, window));
  if (window.Kind() == WindowKind::Server) {
    RunCommandLine(context, window, typed);
    return;
  }
  if (IsDccChatWindow(context, window)) {
    HandleDccChatLine(context, window, typed);
    return;
  }
  // A window kept while the connection is down sends nothing, and nothing
  // waits to be sent later to whatever the next connection is.
  if (!context.session.connected) {
    if (!typed.empty()) {
      ShowLine(&window, std::string(kNotConnectedText) + MaskedTypedLine(context, window, typed));
    }
    return;
  }
  RunCommandLine(context, window, RewriteConversationLine(context, window, typed));
}

void EnterTypedLine(ClientContext& context, ConversationView& window, std::string_view line) {
  context.recorder.Typed(window, MaskedTypedLine(context, window, line));
  HandleTypedLine(context, window, line);
}

}  // namespace zelko
