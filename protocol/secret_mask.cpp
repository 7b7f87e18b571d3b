#include "protocol/secret_mask.h"

#include <array>

#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::array<std::string_view, 4> kMechanisms = {"PLAIN", "EXTERNAL", "SCRAM-SHA-1",
                                                         "SCRAM-SHA-256"};
constexpr std::array<std::string_view, 6> kServiceSecrets = {"IDENTIFY", "ID",      "REGISTER",
                                                             "GHOST",    "RECOVER", "REGAIN"};

// The position just past the first `count` words of `text` and the spaces
// after them (words are separated by spaces).
std::size_t AfterWords(std::string_view text, int count) {
  std::size_t i = 0;
  for (int w = 0; w < count; ++w) {
    while (i < text.size() && text[i] == ' ') ++i;
    while (i < text.size() && text[i] != ' ') ++i;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// The word at `start` (up to a space), without a leading colon.
std::string_view WordFrom(std::string_view text, std::size_t start) {
  std::string_view rest = text.substr(std::min(start, text.size()));
  if (rest.starts_with(':')) rest.remove_prefix(1);
  return rest.substr(0, rest.find(' '));
}

// Keeps `text` up to `at` and masks the rest, when there is a rest.
std::string MaskFrom(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::string(text);
  const bool colon = text[at] == ':';
  return std::string(text.substr(0, at)) + (colon ? ":" : "") + std::string(kMask);
}

bool IsOneOf(std::string_view word, auto const& list) {
  for (std::string_view known : list) {
    if (EqualsIgnoreCase(word, known)) return true;
  }
  return false;
}

// "nickserv", "NickServ@services.example": the service that keeps passwords.
bool IsNickServ(std::string_view target) {
  return EqualsIgnoreCase(target.substr(0, target.find('@')), "NickServ");
}

// Words from `first` on hold "COMMAND secret...": what follows a command
// that takes a password is masked.
std::string MaskServiceText(std::string_view line, int first) {
  if (!IsOneOf(WordFrom(line, AfterWords(line, first)), kServiceSecrets)) {
    return std::string(line);
  }
  return MaskFrom(line, AfterWords(line, first + 1));
}

// Masks a command line given as words (no leading slash or prefix).
std::string MaskCommandWords(std::string_view line, bool typed) {
  const std::string_view command = WordFrom(line, 0);
  if (EqualsIgnoreCase(command, "PASS")) return MaskFrom(line, AfterWords(line, 1));
  if (EqualsIgnoreCase(command, "OPER")) return MaskFrom(line, AfterWords(line, 2));
  if (EqualsIgnoreCase(command, "AUTHENTICATE")) {
    const std::string_view payload = WordFrom(line, AfterWords(line, 1));
    if (payload.empty() || payload == "+" || payload == "*" || IsOneOf(payload, kMechanisms)) {
      return std::string(line);
    }
    return MaskFrom(line, AfterWords(line, 1));
  }
  if (EqualsIgnoreCase(command, "NICKSERV") || EqualsIgnoreCase(command, "NS")) {
    return MaskServiceText(line, 1);
  }
  const bool message = EqualsIgnoreCase(command, "PRIVMSG") ||
                       (typed && (EqualsIgnoreCase(command, "MSG") ||
                                  EqualsIgnoreCase(command, "QUERY") ||
                                  EqualsIgnoreCase(command, "NOTICE")));
  if (message && IsNickServ(WordFrom(line, AfterWords(line, 1)))) {
    return MaskServiceText(line, 2);
  }
  return std::string(line);
}

}  // namespace

std::string MaskProtocolSecrets(std::string_view line) {
  // A received line may carry a prefix: it stays as it is.
  if (line.starts_with(':')) {
    const std::size_t start = AfterWords(line, 1);
    return std::string(line.substr(0, start)) + MaskCommandWords(line.substr(start), false);
  }
  return MaskCommandWords(line, false);
}

std::string MaskTypedSecrets(std::string_view line, std::string_view window) {
  if (line.starts_with('/')) return "/" + MaskCommandWords(line.substr(1), true);
  // Plain text: a message to the window's partner.
  if (!window.empty() && IsNickServ(window)) return MaskServiceText(line, 0);
  // The server window takes every line as a command.
  if (window.empty()) return MaskCommandWords(line, true);
  return std::string(line);
}

}  // namespace zelko
