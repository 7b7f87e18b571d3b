#include "commands/execute_command.h"

#include "commands/client_context.h"
#include "commands/command_table.h"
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

}  // namespace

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
  CommandCall call{context, words[2], parts[1], parts[2], expanded,
                   Concat({"[", context.settings.ownNick, "] ",
                           MaskTypedSecrets(Concat({"/", command}, kWhole), {})},
                          kWhole)};

  if (const CommandEntry* entry = FindTypedCommand(UpperCase(words[1]))) entry->handler(call);

  std::vector<std::string> texts;
  for (SentPart& part : call.parts) {
    context.SendLine(part.line, SendKind::User);
    texts.push_back(std::move(part.echo));
  }
  if (!call.parts.empty()) return texts;
  texts.push_back(std::move(call.result));
  if (!call.out.empty()) {
    context.SendLine(call.out, SendKind::User);
    // The sender cuts what one line cannot hold: the user is told.
    if (call.cut || call.out.size() > kMaxUserText) texts.push_back(std::string(kLineCutText));
  }
  return texts;
}

std::string ExecuteCommand(ClientContext& context, std::string_view line) {
  return std::move(ExecuteCommandTexts(context, line).front());
}

}  // namespace zelko
