// What a person types to search the history, read into a safe full-text
// expression and filters. Words and "quoted phrases" must all be found (in
// any case, diacritics folded); nick:NICK, in:WINDOW and network:NAME keep
// lines of that speaker, window or network (case ignored, no wildcards).
// Every word becomes a quoted FTS5 string, so no character typed is ever
// FTS5 syntax, and the store binds the expression and the filters as values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zelko {

struct HistoryQuery {
  std::string match;               // the FTS5 expression; empty: no words
  std::vector<std::string> words;  // each word and phrase as typed, for marking
  std::string nick;
  std::string window;
  std::string network;
  // Nothing to search for: no words and no filter.
  bool Empty() const { return match.empty() && nick.empty() && window.empty() && network.empty(); }
  bool operator==(const HistoryQuery&) const = default;
};

// Longer text is cut (at a character) before it is read; more terms than
// kMaxQueryTerms are left out.
inline constexpr std::size_t kMaxQueryText = 1000;
inline constexpr std::size_t kMaxQueryTerms = 32;

HistoryQuery ReadHistoryQuery(std::string_view text);

}  // namespace zelko
