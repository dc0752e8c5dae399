/*
 * Wraps SQLite in two RAII owners. Database opens one connection and turns a failing result code
 * into an IndexError through Fail; Statement prepares SQL on a Database and reports its own
 * failures through that same Fail, so every message has one form. A Statement keeps a pointer to
 * its Database, which must outlive it.
 */
#include "dupcheck/sqlite_db.h"

#include <sqlite3.h>

#include <cstring>

namespace dupcheck {

namespace {

std::string Reason(int code) {
  // Extended codes are on from the constructor, so the low byte picks the primary code:
  // SQLITE_IOERR_WRITE, for one, reads as SQLITE_IOERR.
  switch (code & 0xFF) {
    case SQLITE_NOTADB:
      return "is not an index database";
    case SQLITE_CORRUPT:
      return "is damaged";
    case SQLITE_READONLY:
      return "is read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return "stayed busy (locked by another program)";
    case SQLITE_CANTOPEN:
      return "cannot be opened";
    case SQLITE_FULL:
      return "cannot grow: the disk is full";
    case SQLITE_IOERR:
      return "cannot be read or written";
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return "may not be accessed";
    default:
      return "failed";
  }
}

}  // namespace

void Database::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void Statement::Finalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

Database::Database(const std::filesystem::path& path, int busy_timeout_ms) : path_(path) {
  sqlite3* raw = nullptr;
  const int code =
      sqlite3_open_v2(path.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  db_.reset(raw);  // a handle comes back even on failure, and must be closed
  if (code != SQLITE_OK) Fail(code, "open");
  // From here on results are extended codes; Reason reduces them to primary ones.
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, busy_timeout_ms);
  // SQLITE_OPEN_READWRITE falls back to a read-only open when the file cannot be written; this is
  // where that case is seen.
  read_only_ = sqlite3_db_readonly(raw, "main") == 1;
}

// sqlite3_prepare_v2 compiles only the first statement of the text, so Exec runs one statement;
// any rows are stepped through and dropped.
void Database::Exec(std::string_view sql) {
  Statement statement(*this, sql);
  while (statement.Step()) {
  }
}

std::int64_t Database::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_.get());
}

void Database::Fail(int code, std::string_view doing) const {
  // With no handle the message comes from the code alone.
  std::string detail = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
  // The system's own reason (permission denied, no space left ...) when SQLite had one.
  if (const int system = db_ ? sqlite3_system_errno(db_.get()) : 0; system != 0) {
    detail += std::string("; ") + std::strerror(system);
  }
  throw IndexError("index " + path_.string() + " " + Reason(code) + " (" + std::string(doing) +
                   ": " + detail + ")");
}

Statement::Statement(const Database& db, std::string_view sql) : db_(&db) {
  sqlite3_stmt* raw = nullptr;
  const int code =
      sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  statement_.reset(raw);
  if (code != SQLITE_OK) db.Fail(code, "prepare");
}

Statement& Statement::Bind(int index, std::int64_t value) {
  const int code = sqlite3_bind_int64(statement_.get(), index, value);
  if (code != SQLITE_OK) db_->Fail(code, "bind");
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go away after Bind.
  const int code = sqlite3_bind_text64(statement_.get(), index, text.data(), text.size(),
                                       SQLITE_TRANSIENT, SQLITE_UTF8);
  if (code != SQLITE_OK) db_->Fail(code, "bind");
  return *this;
}

Statement& Statement::BindNull(int index) {
  const int code = sqlite3_bind_null(statement_.get(), index);
  if (code != SQLITE_OK) db_->Fail(code, "bind");
  return *this;
}

bool Statement::Step() {
  const int code = sqlite3_step(statement_.get());
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  // Any other code, SQLITE_BUSY after the busy timeout included, throws; Fail never returns.
  db_->Fail(code, "step");
}

void Statement::Reset() {
  // Clearing the bindings makes a parameter that is not bound again NULL on the next run, not a
  // stale value.
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

std::int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(statement_.get(), column);
}

std::string Statement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_.get(), column);
  // The length is read after the text and the bytes are copied, because the pointer lapses on the
  // next step; NULL gives an empty string.
  const int length = sqlite3_column_bytes(statement_.get(), column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length))
              : std::string();
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

}  // namespace dupcheck
