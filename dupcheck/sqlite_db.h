// A thin RAII layer over SQLite: one connection, prepared statements, and errors as exceptions.
//
// Error rule: every failure of SQLite throws IndexError with a one-line reason that names the
// database and says what is wrong in a sysop's words (not a database, damaged, read-only, busy);
// the program turns it into its "internal error" exit code. Nothing here retries: waiting on a
// busy database is SQLite's busy timeout, set when the connection opens.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "dupcheck/index_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dupcheck {

class Database {
 public:
  // Database: opens (and creates when missing) the file; read-only when the file cannot be
  // written. Waits up to `busy_timeout_ms` for another connection's lock before failing.
  Database(const std::filesystem::path& path, int busy_timeout_ms);

  // Exec: runs SQL text without results.
  void Exec(std::string_view sql);

  // LastInsertId: the row id of the latest INSERT on this connection.
  std::int64_t LastInsertId() const;

  bool read_only() const { return read_only_; }
  const std::filesystem::path& path() const { return path_; }
  sqlite3* handle() const { return db_.get(); }

  // Fail: throws IndexError for SQLite result `code`, with `doing` as context.
  [[noreturn]] void Fail(int code, std::string_view doing) const;

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  std::filesystem::path path_;
  std::unique_ptr<sqlite3, Closer> db_;
  bool read_only_ = false;
};

class Statement {
 public:
  Statement(const Database& db, std::string_view sql);

  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindNull(int index);
  // Step: true when a row is ready, false when the statement is done.
  bool Step();
  // Reset: ready to run again with new bindings.
  void Reset();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  const Database* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

}  // namespace dupcheck
