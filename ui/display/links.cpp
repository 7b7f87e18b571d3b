#include "ui/display/links.h"

#include <algorithm>
#include <array>

namespace zelko {

namespace {

constexpr std::size_t kMaxJoinedChannel = 50;

struct Scheme {
  std::string_view prefix;  // lower case
  LinkKind kind;
};

constexpr std::array<Scheme, 6> kSchemes = {{
    {"https://", LinkKind::Web},
    {"http://", LinkKind::Web},
    {"ircs://", LinkKind::Irc},
    {"irc://", LinkKind::Irc},
    {"mailto:", LinkKind::Mail},
    {"www.", LinkKind::Web},
}};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (Lower(text[k]) != prefix[k]) return false;
  }
  return true;
}

// A link starts only where a word starts: never inside "javascript:http://"
// or "xhttp://".
bool StartsWord(std::string_view text, std::size_t at) {
  if (at == 0) return true;
  const auto before = static_cast<unsigned char>(text[at - 1]);
  if (before >= 0x80 || IsAlnum(static_cast<char>(before))) return false;
  return std::string_view(":/.@-_+~%&=#\\").find(static_cast<char>(before)) ==
         std::string_view::npos;
}

// Bytes a link runs over: anything printable but the quote and angle
// brackets that people put around links; text beyond ASCII stays in.
bool InLink(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b <= 0x20 || b == 0x7F) return false;
  return c != '<' && c != '>' && c != '"';
}

bool InChannelName(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b > 0x20 && b != 0x7F && c != ',' && c != '<' && c != '>' && c != '"';
}

// Whether what follows the scheme is enough for a link: a host for the
// schemes with "//", an address for mail, a name after "www.".
bool HasBody(std::string_view body, const Scheme& scheme) {
  if (body.empty()) return false;
  if (scheme.kind == LinkKind::Mail) {
    const std::size_t at = body.find('@');
    return at != std::string_view::npos && at > 0 && at + 1 < body.size();
  }
  return IsAlnum(body.front()) || body.front() == '[' ||
         static_cast<unsigned char>(body.front()) >= 0x80;
}

// The runs of link bytes of one text and its bracket balances, so that
// many failed starts in one long run stay linear.
class LinkRuns {
 public:
  explicit LinkRuns(std::string_view text) : text_(text) {}

  // Where the run of link bytes that holds `at` ends.
  std::size_t EndOf(std::size_t at) {
    if (at < end_ && at >= start_) return end_;
    start_ = at;
    end_ = at;
    while (end_ < text_.size() && InLink(text_[end_])) ++end_;
    return end_;
  }

  // Drops what a sentence puts after a link: punctuation, and closing
  // brackets that have no opening one inside the link.
  std::size_t TrimEnd(std::size_t begin, std::size_t end) {
    constexpr std::string_view kTrailing = ".,;:!?'*";
    // Opening minus closing brackets in the link, counted when first needed.
    std::optional<long> parens, squares;
    while (end > begin) {
      const char last = text_[end - 1];
      if (kTrailing.find(last) != std::string_view::npos) {
        --end;
        continue;
      }
      if (last != ')' && last != ']') break;
      std::optional<long>& balance = last == ')' ? parens : squares;
      if (!balance) balance = Balance(last == ')' ? '(' : '[', last, begin, end);
      if (*balance >= 0) break;
      ++*balance;
      --end;
    }
    return end;
  }

 private:
  // Opening minus closing brackets in [begin, end), from running counts.
  long Balance(char open, char close, std::size_t begin, std::size_t end) {
    std::vector<long>& sums = open == '(' ? parenSums_ : squareSums_;
    if (sums.empty()) {
      sums.resize(text_.size() + 1);
      for (std::size_t k = 0; k < text_.size(); ++k) {
        sums[k + 1] = sums[k] + (text_[k] == open) - (text_[k] == close);
      }
    }
    return sums[end] - sums[begin];
  }

  std::string_view text_;
  std::size_t start_ = 0, end_ = 0;
  std::vector<long> parenSums_, squareSums_;
};

std::optional<FoundLink> LinkAt(std::string_view text, std::size_t at, LinkRuns& runs) {
  if (!StartsWord(text, at)) return std::nullopt;
  if (text[at] == '#') {
    std::size_t end = at + 1;
    while (end < text.size() && InChannelName(text[end])) ++end;
    end = runs.TrimEnd(at + 1, end);
    if (end == at + 1) return std::nullopt;
    return FoundLink{at, end, LinkKind::Channel};
  }
  for (const Scheme& scheme : kSchemes) {
    if (!StartsWithNoCase(text.substr(at), scheme.prefix)) continue;
    std::size_t end = runs.EndOf(at);
    const std::size_t bodyStart = at + scheme.prefix.size();
    end = runs.TrimEnd(bodyStart, end);
    if (!HasBody(text.substr(bodyStart, end - bodyStart), scheme)) return std::nullopt;
    return FoundLink{at, end, scheme.kind};
  }
  return std::nullopt;
}

bool IsJoinableChannel(std::string_view name) {
  if (name.size() < 2 || name.size() > kMaxJoinedChannel) return false;
  if (name.front() != '#' && name.front() != '&') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b > 0x20 && b != 0x7F && c != ',';
  });
}

}  // namespace

std::vector<FoundLink> FindLinks(std::string_view text) {
  std::vector<FoundLink> links;
  LinkRuns runs(text);
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    const bool mayStart = c == '#' || c == 'h' || c == 'H' || c == 'i' || c == 'I' || c == 'm' ||
                          c == 'M' || c == 'w' || c == 'W';
    if (mayStart) {
      if (const std::optional<FoundLink> link = LinkAt(text, at, runs)) {
        links.push_back(*link);
        at = link->end;
        continue;
      }
    }
    ++at;
  }
  return links;
}

std::string LinkTarget(std::string_view linkText, LinkKind kind) {
  if (kind == LinkKind::Web && StartsWithNoCase(linkText, "www.")) {
    return "http://" + std::string(linkText);
  }
  return std::string(linkText);
}

std::optional<std::string> JoinableChannel(std::string_view target, LinkKind kind) {
  if (kind == LinkKind::Channel && IsJoinableChannel(target)) return std::string(target);
  return std::nullopt;
}

}  // namespace zelko
