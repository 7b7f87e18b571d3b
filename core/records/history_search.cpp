/*
 * Runs one search for the command line: the typed text becomes a query, the store is opened for
 * reading only, and the matches are printed one a line. The rows are collected before the first is
 * printed, so a failed read gives its problem and no partial result.
 */
#include "core/records/history_search.h"

#include <sys/stat.h>

#include <ostream>

#include "core/records/history_store.h"
#include "core/records/log_names.h"
#include "protocol/plain_text.h"

namespace zelko {

namespace {

// One result a line: control bytes that are left (NUL, CR, LF, tabs) become
// spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    // The cast keeps UTF-8 whole: as a signed char, a byte from 0x80 up would be negative and
    // become a space.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return text;
}

}  // namespace

std::string SearchResultLine(const HistoryLine& line) {
  const std::string window = line.window.empty() ? std::string(kServerLogName) : line.window;
  return OneLine(LocalStamp(line.timeMs) + " " + line.network + " " + window + " " +
                 WithoutFormatting(line.text));
}

int PrintHistorySearch(const std::string& storePath, std::string_view text, std::ostream& out,
                       std::ostream& problems) {
  const HistoryQuery query = ReadHistoryQuery(text);
  if (query.Empty()) {
    problems << "zelko: nothing to search for\n";
    return kSearchFailed;
  }
  struct stat st {};
  if (::stat(storePath.c_str(), &st) != 0) {
    problems << "zelko: no history in " << storePath << "\n";
    return kSearchFailed;
  }
  HistoryStore store;
  const HistoryStore::Opened opened = store.Open(storePath, HistoryStore::Mode::Read);
  SqlError error = opened.error;
  std::vector<HistoryLine> lines;
  // The limit of 0 has no effect: oldest first, Search reads every match.
  if (!error) lines = store.Search(query, 0, true, error);
  if (error) {
    problems << "zelko: cannot read " << storePath << ": " << error.text << "\n";
    return kSearchFailed;
  }
  for (const HistoryLine& line : lines) out << SearchResultLine(line) << '\n';
  out.flush();
  return lines.empty() ? kSearchNothing : kSearchMatched;
}

}  // namespace zelko
