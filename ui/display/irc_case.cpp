#include "ui/display/irc_case.h"

#include <algorithm>

#include "protocol/server_features.h"

namespace zelko {

namespace {

char Fold(char c) { return FoldCase(c, CaseMapping::Rfc1459); }

// The other case of a character ('a' -> 'A', '[' -> '{', '^' -> '~'), or
// itself: the character 32 below or above it that folds alike.
char OtherCase(char c) {
  const char folded = Fold(c);
  if (folded != c) return folded;
  for (const int shift : {-32, 32}) {
    const int other = static_cast<unsigned char>(c) + shift;
    if (other >= 0 && other < 256 && Fold(static_cast<char>(other)) == c) {
      return static_cast<char>(other);
    }
  }
  return c;
}

}  // namespace

bool EqualsIrcCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithIrcCase(a, b);
}

bool StartsWithIrcCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (Fold(text[k]) != Fold(prefix[k])) return false;
  }
  return true;
}

bool IsNickCharacter(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("[]\\`_^{|}-").find(c) != std::string_view::npos;
}

bool ContainsWord(std::string_view text, std::string_view word) {
  if (word.empty() || word.size() > text.size()) return false;
  // Candidates are found a byte at a time by the library: the word's first
  // character in both of its cases.
  const char first = word.front();
  const char other = OtherCase(first);
  const std::size_t last = text.size() - word.size();
  // The next place of each case, each looked for again only once passed.
  std::size_t nextFirst = text.find(first);
  std::size_t nextOther = other != first ? text.find(other) : std::string_view::npos;
  while (true) {
    const std::size_t at = std::min(nextFirst, nextOther);
    if (at == std::string_view::npos || at > last) return false;
    const std::size_t end = at + word.size();
    const bool alone =
        (at == 0 || !IsNickCharacter(text[at - 1]) || !IsNickCharacter(first)) &&
        (end == text.size() || !IsNickCharacter(text[end]) || !IsNickCharacter(word.back()));
    if (alone && StartsWithIrcCase(text.substr(at), word)) return true;
    if (at == nextFirst) nextFirst = text.find(first, at + 1);
    if (at == nextOther) nextOther = text.find(other, at + 1);
  }
}

}  // namespace zelko
