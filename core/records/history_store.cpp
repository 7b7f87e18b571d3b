/*
 * Keeps shown lines in an SQLite database with a full-text index beside them, and reads them back
 * by window, by search or around one line. Open comes first; for writing, it also makes the
 * schema, checks the file and replaces a damaged one. Add writes its batches in one transaction,
 * with WindowId turning network and window name into a row id and SeenKey giving the key by which
 * a repeated line is dropped. The ids WindowId remembers hold for one database only, so opening,
 * closing or a failed Add empties them.
 */
#include "core/records/history_store.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "protocol/plain_text.h"
#include "protocol/server_features.h"

namespace zelko {

namespace {

// The text index holds each line without its codes: "\x034red" is found as
// "red". The triggers keep it in step with the lines, through plain().
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS windows(
  id INTEGER PRIMARY KEY,
  network TEXT NOT NULL,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  UNIQUE(network, folded));
CREATE TABLE IF NOT EXISTS lines(
  id INTEGER PRIMARY KEY,
  window INTEGER NOT NULL,
  time INTEGER NOT NULL,
  kind INTEGER NOT NULL,
  nick TEXT NOT NULL,
  text TEXT NOT NULL,
  msgid TEXT,
  seen INTEGER);
CREATE INDEX IF NOT EXISTS lines_of_window ON lines(window);
CREATE UNIQUE INDEX IF NOT EXISTS lines_seen ON lines(seen);
CREATE VIRTUAL TABLE IF NOT EXISTS lines_text USING fts5(
  text, content='lines', content_rowid='id', tokenize='unicode61 remove_diacritics 2');
CREATE TRIGGER IF NOT EXISTS lines_added AFTER INSERT ON lines BEGIN
  INSERT INTO lines_text(rowid, text) VALUES(new.id, plain(new.text));
END;
CREATE TRIGGER IF NOT EXISTS lines_removed AFTER DELETE ON lines BEGIN
  INSERT INTO lines_text(lines_text, rowid, text) VALUES('delete', old.id, plain(old.text));
END;
)sql";

// A line has a seen key only when it came with a msgid or the server's time.
constexpr std::string_view kColumns =
    "SELECT l.id, w.network, w.name, l.time, l.kind, l.nick, l.text, l.msgid, "
    "l.seen IS NOT NULL AND (l.msgid IS NULL OR l.msgid = '') "
    "FROM lines l JOIN windows w ON w.id = l.window ";

// Both triggers call this through plain(). An FTS5 'delete' must be given the very text that was
// indexed, so a change in what this returns would leave words of older lines in the index after
// those lines are removed.
std::string Plain(std::string_view text) { return WithoutFormatting(text); }

// The result is stored in windows.folded and mixed into the seen keys, so names folded in another
// way would miss their old rows and keys.
std::string Folded(std::string_view window) { return FoldName(window, CaseMapping::Rfc1459); }

// A line seen before has the same key: its window and msgid on its network,
// or its window, server time, nick and text. A line with neither has none.
// One message may be shown in two windows (a channel's notice in the server
// window too): each keeps its line.
std::optional<std::int64_t> SeenKey(std::string_view network, const HistoryLineView& line) {
  // Without a key the column is NULL, and a UNIQUE index lets NULLs repeat: two equal lines of
  // this sort are both stored.
  if (line.msgid.empty() && !line.serverTime) return std::nullopt;
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a, 64 bits
  const auto mix = [&hash](std::string_view part) {
    for (const char c : part) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
    // Without it, network "ab" with window "c" and network "a" with window "bc" would feed in the
    // same bytes and share a key.
    hash ^= 0xff;  // a separator no text holds as a byte of its own
    hash *= 1099511628211ull;
  };
  mix(network);
  mix(Folded(line.window));
  // With a msgid, time and text do not count, so a message replayed with another time is still
  // known. Keys are compared with those stored by earlier runs: what is mixed in, and in which
  // order, must stay as it is.
  if (!line.msgid.empty()) {
    mix("msgid");
    mix(line.msgid);
  } else {
    mix(std::to_string(line.timeMs));
    mix(line.nick);
    mix(line.text);
  }
  return static_cast<std::int64_t>(hash);
}

}  // namespace

std::string BrokenStoreName(const std::string& path, std::int64_t timeMs) {
  const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  std::array<char, 32> stamp{};
  const std::size_t n = std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local);
  return path + ".broken-" + std::string(stamp.data(), n);
}

void HistoryStore::Close() {
  db_.Close();
  windowIds_.clear();
}

// plain() belongs to the connection, not to the file, so it is added at each opening for writing,
// before an insert or delete can fire the triggers. The busy wait is set before the journal mode,
// as that switch may itself have to wait for a lock.
SqlError HistoryStore::MakeSchema() {
  db_.AddTextFunction("plain", &Plain);
  db_.WaitWhenBusy(5000);
  if (SqlError error = db_.Execute("PRAGMA journal_mode=WAL")) return error;
  if (SqlError error = db_.Execute("PRAGMA synchronous=NORMAL")) return error;
  return db_.Execute(kSchema);
}

// quick_check reports damage as rows, not as a failed statement: a sound file gives the one row
// "ok", and any other first row is turned into an error carrying its text.
SqlError HistoryStore::Check() {
  SqlError error;
  SqlStatement check = db_.Prepare("PRAGMA quick_check", error);
  if (error) return error;
  if (check.Next() != SqlStatement::Step::Row) return check.Error();
  if (check.Text(0) != "ok") return SqlError{11, std::string(check.Text(0))};  // SQLITE_CORRUPT
  return {};
}

// A reader stops after opening: it makes no schema and moves no file, since a running client may
// be writing the store. For a writer, only an error that Damaged() accepts leads to a new store;
// any other is returned with the file left in place.
HistoryStore::Opened HistoryStore::Open(const std::string& path, Mode mode) {
  windowIds_.clear();
  Opened opened;
  path_ = path;
  db_ = SqlDatabase::Open(
      path, mode == Mode::Read ? SqlDatabase::Mode::ReadOnly : SqlDatabase::Mode::ReadWrite,
      opened.error);
  if (mode == Mode::Read) {
    if (!opened.error) db_.WaitWhenBusy(5000);
    return opened;
  }
  if (!opened.error) opened.error = MakeSchema();
  if (!opened.error) opened.error = Check();
  if (!opened.error || !opened.error.Damaged()) return opened;
  // A damaged store is kept, under another name, for whoever wants to save
  // what is in it; the conversation goes on in a new one.
  db_.Close();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string aside =
      BrokenStoreName(path, std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  std::error_code failed;
  std::filesystem::rename(path, aside, failed);
  if (failed) return opened;
  // The WAL file may hold pages not yet in the main file, so it goes with the old store and must
  // not lie beside the new one. Either file may be absent, so a failed rename is passed over.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::rename(path + suffix, aside + suffix, ignored);
  }
  opened.movedAsideTo = aside;
  db_ = SqlDatabase::Open(path, SqlDatabase::Mode::ReadWrite, opened.error);
  if (!opened.error) opened.error = MakeSchema();
  return opened;
}

// Looks in the cache, then in the table, and with `make` adds the window. An empty result with
// `error` set is a failure; without it, the window is just not stored. The name stays as first
// spelled: after "#Zelko", "#zelko" gets the same id and the row still says "#Zelko".
std::optional<std::int64_t> HistoryStore::WindowId(std::string_view network,
                                                   std::string_view window, bool make,
                                                   SqlError& error) {
  const std::string folded = Folded(window);
  std::string key = std::string(network) + '\x1f' + folded;
  if (const auto known = windowIds_.find(key); known != windowIds_.end()) return known->second;
  SqlStatement find =
      db_.Prepare("SELECT id FROM windows WHERE network = ?1 AND folded = ?2", error);
  if (error) return std::nullopt;
  find.Bind(1, network).Bind(2, folded);
  const SqlStatement::Step step = find.Next();
  if (step == SqlStatement::Step::Row) return windowIds_[std::move(key)] = find.Int(0);
  if (step == SqlStatement::Step::Failed) {
    error = find.Error();
    return std::nullopt;
  }
  if (!make) return std::nullopt;
  SqlStatement add =
      db_.Prepare("INSERT INTO windows(network, name, folded) VALUES(?1, ?2, ?3)", error);
  if (error) return std::nullopt;
  add.Bind(1, network).Bind(2, window).Bind(3, folded);
  if ((error = add.Run())) return std::nullopt;
  find.Reset();
  find.Bind(1, network).Bind(2, folded);
  if (find.Next() == SqlStatement::Step::Row) return windowIds_[std::move(key)] = find.Int(0);
  error = find.Error();
  return std::nullopt;
}

SqlError HistoryStore::Add(const std::vector<HistoryLine>& lines) {
  std::vector<HistoryBatch> batches;
  for (const HistoryLine& line : lines) {
    if (batches.empty() || batches.back().network != line.network) {
      batches.emplace_back().network = line.network;
    }
    batches.back().Add(HistoryLineView{line.window, line.nick, line.text, line.msgid, line.timeMs,
                                       line.serverTime, line.kind});
  }
  return Add(batches);
}

// All batches go in or none. OR IGNORE passes over a line whose seen key is already stored; as no
// row is added, lines_added does not fire and the text index gets no second entry.
SqlError HistoryStore::Add(const std::vector<HistoryBatch>& batches) {
  SqlError failed = InTransaction(db_, [&]() -> SqlError {
    SqlError error;
    SqlStatement insert = db_.Prepare(
        "INSERT OR IGNORE INTO lines(window, time, kind, nick, text, msgid, seen) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        error);
    if (error) return error;
    for (const HistoryBatch& batch : batches) {
      // Lines of one window follow each other: its id is looked up once a run.
      std::string lastWindow;
      std::int64_t windowId = 0;
      for (std::size_t i = 0; i < batch.Size(); ++i) {
        const HistoryLineView line = batch.At(i);
        // The test of i is for the server window: its name is empty, as lastWindow is at first,
        // and its lines would otherwise go in with window id 0.
        if (i == 0 || line.window != lastWindow) {
          const std::optional<std::int64_t> id = WindowId(batch.network, line.window, true, error);
          if (!id) return error;
          windowId = *id;
          lastWindow = line.window;
        }
        insert.Bind(1, windowId).Bind(2, line.timeMs).Bind(3, static_cast<std::int64_t>(line.kind));
        insert.Bind(4, line.nick).Bind(5, line.text);
        if (line.msgid.empty()) {
          insert.BindNull(6);
        } else {
          insert.Bind(6, line.msgid);
        }
        if (const std::optional<std::int64_t> seen = SeenKey(batch.network, line)) {
          insert.Bind(7, *seen);
        } else {
          insert.BindNull(7);
        }
        if ((error = insert.Run())) return error;
      }
    }
    return {};
  });
  if (failed) windowIds_.clear();  // the windows it added are not stored
  return failed;
}

// Columns are read by position, so a SELECT's order must match this one. When a step fails, the
// rows before it are still returned, and only `error` tells that the list is cut short.
std::vector<HistoryLine> HistoryStore::Rows(SqlStatement& statement, SqlError& error) {
  std::vector<HistoryLine> rows;
  SqlStatement::Step step;
  while ((step = statement.Next()) == SqlStatement::Step::Row) {
    HistoryLine line;
    line.id = statement.Int(0);
    line.network = statement.Text(1);
    line.window = statement.Text(2);
    line.timeMs = statement.Int(3);
    line.kind = static_cast<HistoryKind>(statement.Int(4));
    line.nick = statement.Text(5);
    line.text = statement.Text(6);
    line.msgid = statement.Text(7);
    line.serverTime = statement.Int(8) != 0;
    rows.push_back(std::move(line));
  }
  if (step == SqlStatement::Step::Failed) error = statement.Error();
  return rows;
}

// Takes the newest rows below `beforeId`, then turns them round: with ids 1 to 9 in the window, a
// count of 3 and `beforeId` 8, the query gives 7, 6, 5 and the caller gets 5, 6, 7. A window not
// stored gives an empty list and no error.
std::vector<HistoryLine> HistoryStore::Backlog(std::string_view network, std::string_view window,
                                               int count, std::int64_t beforeId, SqlError& error) {
  error = {};
  const std::optional<std::int64_t> id = WindowId(network, window, false, error);
  if (!id) return {};
  SqlStatement select = db_.Prepare(
      std::string(kColumns) + "WHERE l.window = ?1 AND l.id < ?2 ORDER BY l.id DESC LIMIT ?3",
      error);
  if (error) return {};
  select.Bind(1, *id).Bind(2, beforeId > 0 ? beforeId : INT64_MAX).Bind(3, std::int64_t{count});
  std::vector<HistoryLine> rows = Rows(select, error);
  std::reverse(rows.begin(), rows.end());
  return rows;
}

std::vector<HistoryLine> HistoryStore::Search(const HistoryQuery& query, int limit,
                                              bool oldestFirst, SqlError& error) {
  error = {};
  if (query.Empty()) return {};
  // The filters are values bound to the statement, compared whole (no
  // pattern characters): a name holding ' or % is just that name.
  // Words: the text index leads, newest first by its own order (the join
  // must not turn into a scan of every line).
  std::string sql =
      query.match.empty()
          ? std::string(kColumns) + "WHERE ?1 IS NULL "
          : std::string(
                "SELECT l.id, w.network, w.name, l.time, l.kind, l.nick, l.text, l.msgid "
                "FROM lines_text CROSS JOIN lines l ON l.id = lines_text.rowid "
                "CROSS JOIN windows w ON w.id = l.window WHERE lines_text MATCH ?1 ");
  sql +=
      "AND (?2 = '' OR l.nick = ?2 COLLATE NOCASE) "
      "AND (?3 = '' OR w.name = ?3 COLLATE NOCASE) "
      "AND (?4 = '' OR w.network = ?4 COLLATE NOCASE) ";
  const std::string_view order = query.match.empty() ? "l.id" : "lines_text.rowid";
  // Only newest first has a ?5; oldest first reads every match, so `limit` is neither written nor
  // bound.
  sql += std::string("ORDER BY ") + std::string(order) + (oldestFirst ? " ASC" : " DESC LIMIT ?5");
  SqlStatement select = db_.Prepare(sql, error);
  if (error) return {};
  // Without words, "?1 IS NULL" stands where MATCH would and is made true here, which keeps the
  // numbers of the other parameters the same in both forms.
  if (query.match.empty()) {
    select.BindNull(1);
  } else {
    select.Bind(1, query.match);
  }
  select.Bind(2, query.nick).Bind(3, query.window).Bind(4, query.network);
  if (!oldestFirst) select.Bind(5, std::int64_t{limit});
  return Rows(select, error);
}

// The line itself is the first row of `after`, having the lowest id the query allows; an unknown
// id makes the subquery NULL and the result empty. A count of 5 takes 5 / 2 + 1 = 3 lines from it
// on and 2 before it.
std::vector<HistoryLine> HistoryStore::Around(std::int64_t id, int count, SqlError& error) {
  error = {};
  SqlStatement select =
      db_.Prepare(std::string(kColumns) +
                      "WHERE l.window = (SELECT window FROM lines WHERE id = ?1) AND l.id >= ?1 "
                      "ORDER BY l.id ASC LIMIT ?2",
                  error);
  if (error) return {};
  select.Bind(1, id).Bind(2, std::int64_t{count / 2 + 1});
  std::vector<HistoryLine> after = Rows(select, error);
  if (error || after.empty()) return {};
  std::vector<HistoryLine> before =
      Backlog(after.front().network, after.front().window, count / 2, id, error);
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

// A window's row stays when its lines go: its id never changes, so that
// every connection (another client's too) may keep the ids it knows.
SqlError HistoryStore::ClearWindow(std::string_view network, std::string_view window) {
  // The delete fires lines_removed for each line, which takes its words out of the text index too.
  // A window not stored is no error: there is nothing to clear.
  return InTransaction(db_, [&]() -> SqlError {
    SqlError error;
    const std::optional<std::int64_t> id = WindowId(network, window, false, error);
    if (!id) return error;
    SqlStatement remove = db_.Prepare("DELETE FROM lines WHERE window = ?1", error);
    if (error) return error;
    remove.Bind(1, *id);
    return remove.Run();
  });
}

SqlError HistoryStore::ClearAll() {
  return InTransaction(db_, [&]() -> SqlError { return db_.Execute("DELETE FROM lines"); });
}

// SQLite gives a new row one more than the highest id, so asked before a run adds lines, this is
// where they will begin. An empty table gives 1; 0 means the read failed.
std::int64_t HistoryStore::NextId() {
  SqlError error;
  SqlStatement last = db_.Prepare("SELECT coalesce(max(id), 0) + 1 FROM lines", error);
  if (error || last.Next() != SqlStatement::Step::Row) return 0;
  return last.Int(0);
}

// Goes by when a line was said, not by its id, as the order of storing need not be the order of
// time. A line at exactly `timeMs` stays.
SqlError HistoryStore::RemoveBefore(std::int64_t timeMs) {
  return InTransaction(db_, [&]() -> SqlError {
    SqlError error;
    SqlStatement remove = db_.Prepare("DELETE FROM lines WHERE time < ?1", error);
    if (error) return error;
    remove.Bind(1, timeMs);
    return remove.Run();
  });
}

}  // namespace zelko
