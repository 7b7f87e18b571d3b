// The history: every line shown in a conversation window, in one SQLite
// database (history.db in the files folder, WAL journal, mode 0600), with a
// full-text index of each line's text without its formatting codes (FTS5,
// unicode61, diacritics folded).
//
// A line is stored once: a line that comes again (chathistory, a bouncer's
// playback) with the same msgid on its network, or without one with the
// same window, server time, nick and text, is left out. Lines shown without
// a server time or a msgid are always new.
//
// One store is one connection; the writer keeps one on its own thread
// (core/records/history_writer.h), readers open their own. Everything
// that goes wrong comes back as an SqlError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/records/history_batch.h"
#include "core/records/history_line.h"
#include "core/records/history_query.h"
#include "platform/sqlite_db.h"

namespace zelko {

inline constexpr std::string_view kHistoryFileName = "history.db";

class HistoryStore {
 public:
  enum class Mode { Write, Read };

  // What opening a store for writing found: a damaged store moved aside.
  struct Opened {
    SqlError error;            // the store could not be had at all
    std::string movedAsideTo;  // not empty: a damaged store now has this name
  };

  HistoryStore() = default;
  // Opens (Write: makes) the store at `path`. Write checks it and moves a
  // damaged one aside to PATH.broken-YYYYMMDD-HHMMSS, then makes a new one.
  Opened Open(const std::string& path, Mode mode);
  bool IsOpen() const { return db_.IsOpen(); }
  void Close();

  // Stores the lines (one transaction), leaving out those already stored.
  SqlError Add(const std::vector<HistoryBatch>& batches);
  SqlError Add(const std::vector<HistoryLine>& lines);
  // The last `count` lines of a window (oldest first) with ids below
  // `beforeId` (0: the newest).
  std::vector<HistoryLine> Backlog(std::string_view network, std::string_view window, int count,
                                   std::int64_t beforeId, SqlError& error);
  // Lines matching the query: newest first, at most `limit` of them; or with
  // `oldestFirst`, every match from the oldest on.
  std::vector<HistoryLine> Search(const HistoryQuery& query, int limit, bool oldestFirst,
                                  SqlError& error);
  // `count` lines around the line `id` in its window, oldest first.
  std::vector<HistoryLine> Around(std::int64_t id, int count, SqlError& error);
  SqlError ClearWindow(std::string_view network, std::string_view window);
  SqlError ClearAll();
  // Removes lines said before `timeMs`.
  SqlError RemoveBefore(std::int64_t timeMs);
  // The id the next line stored will have at the least; 0 on an error.
  std::int64_t NextId();

 private:
  SqlError MakeSchema();
  SqlError Check();
  std::optional<std::int64_t> WindowId(std::string_view network, std::string_view window, bool make,
                                       SqlError& error);
  std::vector<HistoryLine> Rows(SqlStatement& statement, SqlError& error);

  SqlDatabase db_;
  std::string path_;
  // Window ids by network and folded name, known to be stored (a window's
  // row is never removed); forgotten when a transaction that added one failed.
  std::unordered_map<std::string, std::int64_t> windowIds_;
};

// The name a damaged store is given: PATH.broken-YYYYMMDD-HHMMSS (local time).
std::string BrokenStoreName(const std::string& path, std::int64_t timeMs);

}  // namespace zelko
