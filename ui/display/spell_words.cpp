#include "ui/display/spell_words.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "protocol/server_features.h"
#include "ui/display/links.h"

namespace zelko {

namespace {

// The code point at `at` and its length in bytes; a broken sequence is one
// byte of code point 0xFFFD.
std::pair<char32_t, std::size_t> CodePointAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
  char32_t point = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {0xFFFD, 1};
    point = (point << 6) | (next & 0x3F);
  }
  return {point, length};
}

// Letters of the alphabets a hunspell dictionary spells: Latin, Greek,
// Cyrillic, Armenian, Hebrew, Arabic and the other scripts below the
// punctuation block; not the signs of Latin-1, punctuation, symbols (the
// input line's marks for formatting codes among them), nor the scripts
// written without spaces.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  if (c == 0xD7 || c == 0xF7) return false;
  return c < 0x2000;
}

bool IsNameCharacter(char32_t c) { return (c >= '0' && c <= '9') || c == '_'; }

bool IsApostrophe(char32_t c) { return c == '\'' || c == 0x2019; }

// Channel names a link would not be made of ("&local").
bool IsChannelName(std::string_view piece) { return piece.front() == '#' || piece.front() == '&'; }

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Bytes [begin, end) of the line's words separated by spaces.
std::vector<WordSpan> SpaceSeparated(std::string_view line) {
  std::vector<WordSpan> pieces;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && IsSpace(line[k])) ++k;
    const std::size_t begin = k;
    while (k < line.size() && !IsSpace(line[k])) ++k;
    if (k > begin) pieces.push_back({begin, k});
  }
  return pieces;
}

// A name as IRC servers compare names.
std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = FoldCase(c, CaseMapping::Rfc1459);
  return folded;
}

// A piece that is a nick of the window, alone or with what follows a nick
// in a sentence ("bob:", "bob,").
bool IsNick(std::string_view piece, const std::unordered_set<std::string>& nicks) {
  while (!piece.empty() && std::string_view(",:;.!?)").find(piece.back()) != std::string::npos) {
    piece.remove_suffix(1);
  }
  return !piece.empty() && nicks.count(Folded(piece)) > 0;
}

// Spans of letter runs within [from, to), apostrophes kept inside a word.
void AddWords(std::string_view line, std::size_t from, std::size_t to,
              std::vector<WordSpan>& words) {
  std::size_t k = from;
  while (k < to) {
    auto [point, length] = CodePointAt(line, k);
    if (!IsLetter(point) && !IsNameCharacter(point)) {
      k += length;
      continue;
    }
    const std::size_t begin = k;
    std::size_t end = k;
    bool name = false;
    while (k < to) {
      std::tie(point, length) = CodePointAt(line, k);
      if (IsLetter(point) || IsNameCharacter(point)) {
        name = name || IsNameCharacter(point);
        k += length;
        end = k;
      } else if (IsApostrophe(point) && k + length < to &&
                 IsLetter(CodePointAt(line, k + length).first)) {
        k += length;
      } else {
        break;
      }
    }
    if (!name) words.push_back({begin, end});
  }
}

}  // namespace

std::vector<WordSpan> WordsToCheck(std::string_view line, std::span<const std::string> nicks) {
  std::unordered_set<std::string> folded;
  for (const std::string& nick : nicks) folded.insert(Folded(nick));
  const std::vector<FoundLink> links = FindLinks(line);
  std::vector<WordSpan> pieces = SpaceSeparated(line);
  if (!pieces.empty() && line[pieces.front().begin] == '/') pieces.erase(pieces.begin());
  std::vector<WordSpan> words;
  std::size_t link = 0;
  for (const WordSpan& piece : pieces) {
    const std::string_view text = line.substr(piece.begin, piece.end - piece.begin);
    if (IsNick(text, folded) || IsChannelName(text)) continue;
    // The piece less any link in it.
    std::size_t from = piece.begin;
    while (from < piece.end) {
      while (link < links.size() && links[link].end <= from) ++link;
      const bool linked = link < links.size() && links[link].begin < piece.end;
      const std::size_t to = linked ? std::max(from, links[link].begin) : piece.end;
      AddWords(line, from, to, words);
      from = linked ? links[link].end : piece.end;
    }
  }
  return words;
}

}  // namespace zelko
