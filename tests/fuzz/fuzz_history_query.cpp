// Any search text: the query reader makes an expression of quoted strings
// only (no character typed is FTS5 syntax), within its bounds, and the
// store runs it, with its filters, without an error.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/records/history_store.h"
#include "tests/fuzz/require.h"

namespace zelko {
namespace {

// "..." "..." ...: each string's quotes doubled, one space between strings.
void CheckQuotedStrings(std::string_view match) {
  std::size_t at = 0;
  while (at < match.size()) {
    Require(match[at] == '"');
    ++at;
    for (;;) {
      Require(at < match.size());
      if (match[at] == '"') {
        if (at + 1 < match.size() && match[at + 1] == '"') {
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      ++at;
    }
    if (at < match.size()) {
      Require(match[at] == ' ');
      ++at;
      Require(at < match.size());
    }
  }
}

HistoryStore& Store() {
  static HistoryStore store = [] {
    HistoryStore made;
    char folder[] = "/tmp/zelko-fuzz-history-XXXXXX";
    Require(::mkdtemp(folder) != nullptr);
    const std::string path = std::string(folder) + "/history.db";
    Require(!made.Open(path, HistoryStore::Mode::Write).error);
    HistoryLine line;
    line.network = "Net";
    line.window = "#a";
    line.nick = "bob";
    line.text = "<bob> the quick \"brown\" fox's text: NEAR(a b) * ^ -";
    Require(!made.Add({line}));
    // Gone when the run ends; the open store keeps its file.
    std::filesystem::remove_all(folder);
    return made;
  }();
  return store;
}

}  // namespace
}  // namespace zelko

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zelko;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const HistoryQuery query = ReadHistoryQuery(text);
  CheckQuotedStrings(query.match);
  Require(query.words.size() <= kMaxQueryTerms);
  Require(query.match.size() <= 2 * kMaxQueryText + 3 * kMaxQueryTerms);
  SqlError error;
  Store().Search(query, 10, false, error);
  Require(!error);
  return 0;
}
