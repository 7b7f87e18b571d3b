/*
 * Wraps SQLite connections and prepared statements in move-only owners and hands failures back as
 * SqlError values instead of throwing. A SqlDatabase is opened first and prepares a SqlStatement,
 * which is bound, then stepped with Next for its rows or drained with Run. The statement borrows
 * the connection's handle to fetch error texts, but owns its own compiled statement. InTransaction
 * puts several such steps under one write lock.
 */
#include "platform/sqlite_db.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <utility>

namespace zelko {

namespace {

// The low byte of a result code is its primary code, so an extended code such as
// SQLITE_BUSY_SNAPSHOT (517 = 2 * 256 + 5) is stored as 5 and Busy() still matches. Row and Done
// are normal outcomes of a step and give an empty error. The text is copied here because SQLite's
// own buffer changes with the next call.
SqlError ErrorOf(sqlite3* db, int code) {
  if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return {};
  SqlError error;
  error.code = code & 0xff;
  error.text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return error;
}

}  // namespace

bool SqlError::Full() const { return code == SQLITE_FULL; }
bool SqlError::Damaged() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }
bool SqlError::Busy() const { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }
bool SqlError::ReadOnly() const { return code == SQLITE_READONLY || code == SQLITE_PERM; }
bool SqlError::CannotOpen() const { return code == SQLITE_CANTOPEN; }

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)),
      error_(std::move(other.error_)) {}

SqlStatement& SqlStatement::operator=(SqlStatement&& other) noexcept {
  if (this != &other) {
    // The statement held so far is released before the new handle overwrites it; finalizing null
    // does nothing.
    sqlite3_finalize(statement_);
    db_ = other.db_;
    statement_ = std::exchange(other.statement_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

SqlStatement::~SqlStatement() { sqlite3_finalize(statement_); }

SqlStatement& SqlStatement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

SqlStatement& SqlStatement::Bind(int index, std::string_view text) {
  // A NUL within the text is kept: the length is given.
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

SqlStatement& SqlStatement::BindNull(int index) {
  sqlite3_bind_null(statement_, index);
  return *this;
}

SqlStatement::Step SqlStatement::Next() {
  // A default-made or moved-from statement has no handle and fails here without asking SQLite.
  if (!statement_) return Step::Failed;
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return Step::Row;
  if (code == SQLITE_DONE) return Step::Done;
  error_ = ErrorOf(db_, code);
  if (!error_) error_ = SqlError{code, sqlite3_errstr(code)};
  return Step::Failed;
}

SqlError SqlStatement::Run() {
  Step step;
  // Rows are stepped over unread, so a query whose rows matter goes through Next.
  while ((step = Next()) == Step::Row) {
  }
  // The error is copied out first, because Reset empties error_ and clears the bindings. After Run
  // the parameters therefore have to be bound again.
  SqlError error = step == Step::Failed ? error_ : SqlError{};
  Reset();
  return error;
}

void SqlStatement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  error_ = {};
}

// SQLite reads a NULL as 0 here; IsNull tells the two apart.
std::int64_t SqlStatement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string_view SqlStatement::Text(int column) const {
  // The text is asked for before its byte count, since the first call may convert the value and so
  // change its length. The view points into SQLite's memory and ends with the next step, reset or
  // destruction of the statement.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (!text) return {};
  return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

bool SqlStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

SqlDatabase::SqlDatabase(SqlDatabase&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqlDatabase& SqlDatabase::operator=(SqlDatabase&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

SqlDatabase::~SqlDatabase() { Close(); }

void SqlDatabase::Close() {
  // The v2 close lets statements outlive the connection object: SQLite keeps the connection until
  // the last of them is finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

SqlDatabase SqlDatabase::Open(const std::string& path, Mode mode, SqlError& error) {
  // Before SQLite's first use: counting every allocation takes a lock each.
  static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)configured;
  error = {};
  struct stat st {};
  // lstat looks at a link itself, so a link is refused as not a file. A path that does not exist
  // passes, for SQLite to create or to report.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    error = SqlError{SQLITE_CANTOPEN, S_ISDIR(st.st_mode) ? "it is a folder" : "not a file"};
    return {};
  }
  if (mode == Mode::ReadWrite) {
    // Made private before SQLite sees it: conversations are nobody else's.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The descriptor served to create the file with its mode; a failure to open it is left for
    // sqlite3_open_v2 to report.
    if (fd >= 0) ::close(fd);
  }
  // NOMUTEX drops SQLite's lock on the connection, so two threads must not use one SqlDatabase, or
  // its statements, at the same time.
  const int flags =
      (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
      SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the error text, so it
    // is read first and closed after.
    error = ErrorOf(db, code);
    sqlite3_close_v2(db);
    return {};
  }
  sqlite3_extended_result_codes(db, 0);
  return SqlDatabase(db);
}

SqlError SqlDatabase::Execute(std::string_view sql) {
  if (!db_) return SqlError{SQLITE_MISUSE, "not open"};
  // sqlite3_exec wants a terminating NUL, which a view need not have. It may hold several
  // statements; the first that fails stops the rest.
  const std::string text(sql);
  char* message = nullptr;
  const int code = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  SqlError error;
  if (code != SQLITE_OK) error = SqlError{code & 0xff, message ? message : sqlite3_errstr(code)};
  sqlite3_free(message);
  return error;
}

SqlStatement SqlDatabase::Prepare(std::string_view sql, SqlError& error) {
  error = {};
  if (!db_) {
    error = SqlError{SQLITE_MISUSE, "not open"};
    return {};
  }
  sqlite3_stmt* statement = nullptr;
  // One statement is compiled, and text after it is ignored. PERSISTENT tells SQLite that the
  // statement will be kept and reused.
  const int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (code != SQLITE_OK) {
    error = ErrorOf(db_, code);
    sqlite3_finalize(statement);
    return {};
  }
  return SqlStatement(db_, statement);
}

void SqlDatabase::WaitWhenBusy(int milliseconds) {
  if (db_) sqlite3_busy_timeout(db_, milliseconds);
}

namespace {

void CallTextFunction(sqlite3_context* context, int, sqlite3_value** values) {
  auto* function = reinterpret_cast<std::string (*)(std::string_view)>(sqlite3_user_data(context));
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  // An SQL NULL reaches the function as an empty text, so the result is a text in that case too.
  const std::string result = function(
      text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(values[0])))
           : std::string_view());
  sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

}  // namespace

void SqlDatabase::AddTextFunction(const char* name, std::string (*function)(std::string_view)) {
  if (!db_) return;
  // The function pointer travels as the user data that CallTextFunction casts back. DETERMINISTIC
  // lets SQLite reuse results, so the function must give the same answer for the same text.
  sqlite3_create_function_v2(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                             reinterpret_cast<void*>(function), &CallTextFunction, nullptr, nullptr,
                             nullptr);
}

std::int64_t SqlDatabase::Changes() const { return db_ ? sqlite3_changes64(db_) : 0; }

SqlError SqlDatabase::LastError() const {
  return db_ ? ErrorOf(db_, sqlite3_errcode(db_)) : SqlError{};
}

SqlError InTransaction(SqlDatabase& db, const std::function<SqlError()>& work) {
  // IMMEDIATE takes the write lock at once, so a busy database is reported before `work` has run.
  // `work` must not begin a transaction itself, as SQLite does not nest BEGIN.
  if (SqlError error = db.Execute("BEGIN IMMEDIATE")) return error;
  SqlError error = work();
  if (!error) error = db.Execute("COMMIT");
  // A COMMIT that fails, on a busy database for one, can leave the transaction open, so it is
  // rolled back as well. The rollback's own result is dropped to keep the first error.
  if (error) db.Execute("ROLLBACK");
  return error;
}

}  // namespace zelko
