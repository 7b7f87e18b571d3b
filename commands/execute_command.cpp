#include "commands/execute_command.h"

#include "commands/client_context.h"
#include "commands/command_table.h"
#include "core/messages/own_messages.h"
#include "protocol/line_sender.h"
#include "protocol/secret_mask.h"
#include "protocol/text.h"

namespace zelko {

bool MatchCommand(std::string_view name, std::string_view word, int shortest) {
  if (shortest < 0 || word.size() > static_cast<std::size_t>(shortest)) {
    return word.size() <= name.size() && name.substr(0, word.size()) == word;
  }
  const auto s = static_cast<std::size_t>(shortest);
  return name.substr(0, s) == word.substr(0, s);
}

std::string ExpandEscapes(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] == '~') {
      result += '\a';
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

namespace {

// The line after the alias of its first word, if any, has replaced that
// word; every typed word follows the body.
std::string ExpandAlias(const AliasList& aliases, const std::string& line) {
  const std::string body = aliases.FindAlias(WordAtView(line, 1));
  if (body.empty()) return line;
  return Concat({body, " ", AllWordsFrom(line, 2)}, kWhole);
}

std::size_t CountWords(std::string_view text) {
  std::size_t words = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) ++words;
  }
  return words;
}

// `text` up to its word `word` (counted from 0) and the spaces before it,
// then the mask; `text` itself when no such word follows.
std::string MaskFromWord(std::string_view text, std::size_t word) {
  std::size_t i = 0;
  for (std::size_t w = 0; w < word; ++w) {
    while (i < text.size() && text[i] == ' ') ++i;
    while (i < text.size() && text[i] != ' ') ++i;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return std::string(text);
  return std::string(text.substr(0, i)) + std::string(kMask);
}

}  // namespace

std::string MaskTypedCommand(const AliasList& aliases, std::string_view command) {
  const std::string typed = Concat({"/", command}, kWhole);
  const std::string masked = MaskTypedSecrets(typed, {});
  const std::string body = aliases.FindAlias(WordAtView(command, 1));
  if (body.empty()) return masked;
  const std::string expanded = "/" + ExpandAlias(aliases, std::string(command));
  const std::string maskedExpanded = MaskTypedSecrets(expanded, {});
  if (maskedExpanded == expanded) return masked;
  // The mask is the last word of the masked expansion; the body's words
  // stand for the alias's name, which is one word of what was typed.
  const std::size_t secretWord = CountWords(maskedExpanded) - 1;
  const std::size_t bodyWords = CountWords("/" + body);
  if (secretWord < bodyWords) return masked;  // the body's own secret: never shown
  const std::string aliased = MaskFromWord(typed, secretWord - bodyWords + 1);
  // Of the two, the one that hides more of what was typed.
  return masked != typed && masked.size() < aliased.size() ? masked : aliased;
}

static_assert(kMaxUserText == 400, "kLineCutText names the figure");

std::vector<std::string> ExecuteCommandTexts(ClientContext& context, std::string_view line) {
  std::string_view typed = line;
  if (!typed.empty() && typed.front() == '/') typed.remove_prefix(1);
  const std::string command = ExpandEscapes(typed);

  const std::string expanded = ExpandAlias(context.aliases, command);
  const FieldViews words = SplitFieldViews(expanded, " ", kWhole);
  const FieldViews parts = SplitFieldViews(words[2], " ", kWhole);
  // The echo of a command that carries a password (OPER, PASS, to NickServ)
  // shows it masked; the line sent is as typed.
  CommandCall call{
      context,
      words[2],
      parts[1],
      parts[2],
      expanded,
      Concat({"[", context.settings.ownNick, "] ", MaskTypedCommand(context.aliases, command)},
             kWhole)};

  if (const CommandEntry* entry = FindTypedCommand(UpperCase(words[1]))) entry->handler(call);

  std::vector<std::string> texts;
  for (SentPart& part : call.parts) {
    // A message the server echoes is shown from its echo, once.
    if (ServerEchoes(context, part.line)) {
      SendEchoedMessage(context, part.line);
      continue;
    }
    context.SendLine(part.line, SendKind::User);
    texts.push_back(std::move(part.echo));
  }
  if (!call.parts.empty()) {
    if (texts.empty()) texts.emplace_back();
    return texts;
  }
  texts.push_back(std::move(call.result));
  if (!call.out.empty()) {
    if (ServerEchoes(context, call.out)) {
      SendEchoedMessage(context, call.out);
    } else {
      context.SendLine(call.out, SendKind::User);
    }
    // The sender cuts what one line cannot hold: the user is told.
    if (call.cut || call.out.size() > kMaxUserText) texts.push_back(std::string(kLineCutText));
  }
  return texts;
}

std::string ExecuteCommand(ClientContext& context, std::string_view line) {
  return std::move(ExecuteCommandTexts(context, line).front());
}

}  // namespace zelko
