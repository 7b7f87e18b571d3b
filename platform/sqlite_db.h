// A small face on SQLite's C API: a database connection, its prepared
// statements, and errors as data (the code and SQLite's words). Values are
// only ever bound, never written into SQL text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace zelko {

struct SqlError {
  int code = 0;  // SQLite's primary result code; 0: none
  std::string text;
  explicit operator bool() const { return code != 0; }
  bool Full() const;      // the disk (or the quota) is full
  bool Damaged() const;   // not a database, or a damaged one
  bool Busy() const;      // another connection holds the lock
  bool ReadOnly() const;  // the file or its folder cannot be written
  bool CannotOpen() const;
};

class SqlStatement {
 public:
  enum class Step { Row, Done, Failed };

  SqlStatement() = default;
  SqlStatement(SqlStatement&&) noexcept;
  SqlStatement& operator=(SqlStatement&&) noexcept;
  ~SqlStatement();

  // Parameters count from 1. Text is copied by SQLite.
  SqlStatement& Bind(int index, std::int64_t value);
  SqlStatement& Bind(int index, std::string_view text);
  SqlStatement& BindNull(int index);
  Step Next();
  // Next until done; the error, if any.
  SqlError Run();
  // For another run with new values (bindings cleared).
  void Reset();

  std::int64_t Int(int column) const;  // columns count from 0
  std::string_view Text(int column) const;
  bool IsNull(int column) const;
  // Why the last Next failed.
  const SqlError& Error() const { return error_; }

 private:
  friend class SqlDatabase;
  SqlStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
  SqlError error_;
};

class SqlDatabase {
 public:
  enum class Mode { ReadWrite, ReadOnly };

  SqlDatabase() = default;
  SqlDatabase(SqlDatabase&&) noexcept;
  SqlDatabase& operator=(SqlDatabase&&) noexcept;
  ~SqlDatabase();

  // Opens (ReadWrite: makes, mode 0600) the database at `path`; never
  // follows a link at the last component.
  static SqlDatabase Open(const std::string& path, Mode mode, SqlError& error);
  bool IsOpen() const { return db_ != nullptr; }
  void Close();

  SqlError Execute(std::string_view sql);
  SqlStatement Prepare(std::string_view sql, SqlError& error);
  // Waits up to `milliseconds` for another connection's lock.
  void WaitWhenBusy(int milliseconds);
  // A deterministic function of one text argument callable from SQL.
  void AddTextFunction(const char* name, std::string (*function)(std::string_view));
  std::int64_t Changes() const;
  SqlError LastError() const;

 private:
  explicit SqlDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

// Runs `work` between BEGIN IMMEDIATE and COMMIT; rolls back on an error.
SqlError InTransaction(SqlDatabase& db, const std::function<SqlError()>& work);

}  // namespace zelko
