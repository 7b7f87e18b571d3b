#include "ui/display/irc_case.h"

namespace zelko {

char IrcFold(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  switch (c) {
    case '{': return '[';
    case '}': return ']';
    case '|': return '\\';
    case '^': return '~';
    default: return c;
  }
}

std::string IrcFolded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = IrcFold(c);
  return folded;
}

bool EqualsIrcCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithIrcCase(a, b);
}

bool StartsWithIrcCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (IrcFold(text[k]) != IrcFold(prefix[k])) return false;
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
  const char first = IrcFold(word.front());
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (IrcFold(text[at]) != first) continue;
    if (at > 0 && IsNickCharacter(text[at - 1]) && IsNickCharacter(word.front())) continue;
    const std::size_t end = at + word.size();
    if (end < text.size() && IsNickCharacter(text[end]) && IsNickCharacter(word.back())) continue;
    if (StartsWithIrcCase(text.substr(at), word)) return true;
  }
  return false;
}

}  // namespace zelko
