#include "core/records/history_query.h"

#include <array>

#include "protocol/text.h"
#include "protocol/utf8.h"

namespace zelko {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; }

// The word as one FTS5 string: inside double quotes, a quote doubled.
std::string Quoted(std::string_view word) {
  std::string quoted = "\"";
  for (const char c : word) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  return quoted;
}

// Whether the word holds anything the tokenizer keeps (a letter, a digit or
// any byte beyond ASCII): "" or "..." would find nothing, or everything.
bool HoldsToken(std::string_view word) {
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) {
      return true;
    }
  }
  return false;
}

struct Filter {
  std::string_view prefix;
  std::string HistoryQuery::*field;
};
constexpr std::array<Filter, 3> kFilters = {{
    {"nick:", &HistoryQuery::nick},
    {"in:", &HistoryQuery::window},
    {"network:", &HistoryQuery::network},
}};

bool ReadFilter(std::string_view term, HistoryQuery& query) {
  for (const Filter& filter : kFilters) {
    if (term.size() > filter.prefix.size() &&
        EqualsIgnoreCase(term.substr(0, filter.prefix.size()), filter.prefix)) {
      query.*filter.field = std::string(term.substr(filter.prefix.size()));
      return true;
    }
  }
  return false;
}

void AddWord(std::string_view word, HistoryQuery& query) {
  if (!HoldsToken(word)) return;
  if (!query.match.empty()) query.match += ' ';
  query.match += Quoted(word);
  query.words.emplace_back(word);
}

}  // namespace

HistoryQuery ReadHistoryQuery(std::string_view text) {
  HistoryQuery query;
  // The store holds UTF-8; typed bytes that are not are read as the window
  // layer reads them.
  std::string utf8;
  AppendAsUtf8(utf8, text);
  const std::string_view rest = CutWholeCharacters(utf8, kMaxQueryText);
  std::size_t at = 0;
  std::size_t terms = 0;
  while (at < rest.size() && terms < kMaxQueryTerms) {
    while (at < rest.size() && IsSpace(rest[at])) ++at;
    if (at == rest.size()) break;
    ++terms;
    if (rest[at] == '"') {  // a phrase, to the next quote or the end
      const std::size_t end = rest.find('"', at + 1);
      const std::size_t stop = end == std::string_view::npos ? rest.size() : end;
      std::string phrase(rest.substr(at + 1, stop - at - 1));
      for (char& c : phrase) {
        if (IsSpace(c)) c = ' ';
      }
      AddWord(phrase, query);
      at = stop == rest.size() ? stop : stop + 1;
      continue;
    }
    std::size_t end = at;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    const std::string_view term = rest.substr(at, end - at);
    if (!ReadFilter(term, query)) AddWord(term, query);
    at = end;
  }
  return query;
}

}  // namespace zelko
