#include "protocol/secret_mask.h"

#include <array>

#include "protocol/text.h"

namespace zelko {

namespace {

constexpr std::array<std::string_view, 4> kMechanisms = {"PLAIN", "EXTERNAL", "SCRAM-SHA-1",
                                                         "SCRAM-SHA-256"};
// The services that keep passwords, as a message target or a query window.
constexpr std::array<std::string_view, 2> kServices = {"NickServ", "ChanServ"};
// The commands these services take a password in: all that follows the
// command (and the option, where there is one) is masked, account and
// channel names included, since their order differs between services.
struct ServiceSecret {
  std::string_view command;
  std::string_view option;
};
constexpr ServiceSecret kServiceSecrets[] = {
    {"IDENTIFY", {}}, {"ID", {}},          {"LOGIN", {}},   {"REGISTER", {}}, {"GHOST", {}},
    {"RECOVER", {}},  {"REGAIN", {}},      {"RELEASE", {}}, {"GROUP", {}},    {"DROP", {}},
    {"SETPASS", {}},  {"SET", "PASSWORD"}, {"SET", "PASS"},
};
// Commands a typed line may send a message with (any beginning of them: the
// command table takes short forms, and hiding too much is harmless).
constexpr std::array<std::string_view, 4> kTypedMessageCommands = {"MESSAGE", "MSG", "QUERY",
                                                                   "NOTICE"};
// Channel modes that always take a parameter, and 'l' when set: counting no
// more than these before the 'k' finds its key or an earlier parameter,
// so an unknown mode only makes more of the line masked.
constexpr std::string_view kModesWithParameter = "beIovk";

constexpr std::size_t kNoSecret = std::string_view::npos;

// The position just past the first `count` words of `text` and the spaces
// after them (words are separated by spaces).
std::size_t AfterWords(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t w = 0; w < count; ++w) {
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

std::string_view Word(std::string_view text, std::size_t index) {
  return WordFrom(text, AfterWords(text, index));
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

// "MSG", "M", "MESSA": a beginning of one of `names`.
bool BeginsOneOf(std::string_view word, auto const& names) {
  for (std::string_view name : names) {
    if (!word.empty() && word.size() <= name.size() &&
        EqualsIgnoreCase(word, name.substr(0, word.size()))) {
      return true;
    }
  }
  return false;
}

// "nickserv", "ChanServ@services.example", "bob,NickServ": a target list
// that names a service keeping passwords.
bool NamesService(std::string_view targets) {
  for (std::size_t start = 0; start <= targets.size();) {
    std::size_t end = targets.find(',', start);
    if (end == std::string_view::npos) end = targets.size();
    const std::string_view target = targets.substr(start, end - start);
    if (IsOneOf(target.substr(0, target.find('@')), kServices)) return true;
    start = end + 1;
  }
  return false;
}

// Words from `first` on hold a service command: where its secret starts.
std::size_t ServiceSecretStart(std::string_view line, std::size_t first) {
  const std::string_view command = Word(line, first);
  const std::string_view option = Word(line, first + 1);
  for (const ServiceSecret& s : kServiceSecrets) {
    if (!EqualsIgnoreCase(command, s.command)) continue;
    if (s.option.empty()) return AfterWords(line, first + 1);
    if (EqualsIgnoreCase(option, s.option)) return AfterWords(line, first + 2);
  }
  return kNoSecret;
}

bool IsChannelName(std::string_view name) {
  return !name.empty() && std::string_view("#&+!").find(name.front()) != std::string_view::npos;
}

// "+lk 10 key" from the word `at` on: where the key starts (it and all after
// it are masked).
std::size_t KeyStart(std::string_view text, std::size_t at) {
  const std::string_view modes = Word(text, at);
  std::size_t parameters = 0;
  bool adding = true;
  for (const char c : modes) {
    if (c == '+' || c == '-') {
      adding = c == '+';
    } else if (c == 'k') {
      return AfterWords(text, at + 1 + parameters);
    } else if (kModesWithParameter.find(c) != std::string_view::npos || (c == 'l' && adding)) {
      ++parameters;
    }
  }
  return kNoSecret;
}

// MODE #chan +lk 10 key, 324 me #chan +kl key 10: the channel is the word
// at `channel`, its modes follow.
std::size_t ChannelKeyStart(std::string_view line, std::size_t channel) {
  return IsChannelName(Word(line, channel)) ? KeyStart(line, channel + 1) : kNoSecret;
}

// Where the secret of a command line given as words (no leading slash or
// prefix) starts; kNoSecret for a line without one.
std::size_t SecretStart(std::string_view line, bool typed) {
  const std::string_view command = Word(line, 0);
  if (EqualsIgnoreCase(command, "PASS") || EqualsIgnoreCase(command, "IDENTIFY")) {
    return AfterWords(line, 1);
  }
  if (EqualsIgnoreCase(command, "OPER")) return AfterWords(line, 2);
  if (EqualsIgnoreCase(command, "AUTHENTICATE")) {
    const std::string_view payload = Word(line, 1);
    if (payload.empty() || payload == "+" || payload == "*" || IsOneOf(payload, kMechanisms)) {
      return kNoSecret;
    }
    return AfterWords(line, 1);
  }
  // JOIN #a,#b key,key: the keys.
  if (EqualsIgnoreCase(command, "JOIN") || (typed && BeginsOneOf(command, std::array{"JOIN"}))) {
    return AfterWords(line, 2);
  }
  if (EqualsIgnoreCase(command, "MODE")) return ChannelKeyStart(line, 1);
  if (command == "324") return ChannelKeyStart(line, 2);
  if (IsOneOf(command, std::array{"NICKSERV", "NS", "CHANSERV", "CS"})) {
    return ServiceSecretStart(line, 1);
  }
  const bool message = EqualsIgnoreCase(command, "PRIVMSG") ||
                       EqualsIgnoreCase(command, "NOTICE") ||
                       (typed && BeginsOneOf(command, kTypedMessageCommands));
  if (message && NamesService(Word(line, 1))) return ServiceSecretStart(line, 2);
  return kNoSecret;
}

std::string MaskCommandWords(std::string_view line, bool typed) {
  return MaskFrom(line, SecretStart(line, typed));
}

}  // namespace

std::string MaskProtocolSecrets(std::string_view line) {
  // Tags in front (a label sent, the server's time and id received) and a
  // received line's prefix stay as they are.
  std::size_t start = 0;
  if (line.starts_with('@')) start = AfterWords(line, 1);
  if (line.substr(start).starts_with(':')) start += AfterWords(line.substr(start), 1);
  return std::string(line.substr(0, start)) + MaskCommandWords(line.substr(start), false);
}

std::string MaskChannelModeChange(std::string_view channel, std::string_view change) {
  return IsChannelName(channel) ? MaskFrom(change, KeyStart(change, 0)) : std::string(change);
}

std::string MaskTypedSecrets(std::string_view line, std::string_view window) {
  if (line.starts_with('/')) return "/" + MaskCommandWords(line.substr(1), true);
  // Plain text: a message to the window's partner.
  if (!window.empty() && NamesService(window)) {
    return MaskFrom(line, ServiceSecretStart(line, 0));
  }
  // The server window takes every line as a command.
  if (window.empty()) return MaskCommandWords(line, true);
  return std::string(line);
}

}  // namespace zelko
