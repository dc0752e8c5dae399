// A thin RAII layer over libpq: one connection to a PostgreSQL server, statements prepared on
// first use, rows in binary form, and errors as exceptions. The client library is loaded with the
// first connection (dupcheck/libpq_calls.h).
//
// Error rule: every failure throws IndexError with a one-line reason that names the index by its
// URI without the password and says what is wrong in a sysop's words (cannot be connected to, may
// not be accessed, stayed busy, read-only, ...), then the server's own message, also without the
// password. Nothing here retries: waiting on another writer's lock is the server's lock_timeout,
// set when the connection opens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dupcheck/index_error.h"
#include "dupcheck/libpq_calls.h"

struct pg_conn;    // libpq's PGconn
struct pg_result;  // libpq's PGresult

namespace dupcheck {

struct LibPq;  // the client library's calls, loaded with the first connection

// PgParams: the parameters of one statement, $1, $2, ... in the order added.
class PgParams {
 public:
  PgParams& Int(std::int64_t value);
  // Bytes: a bytea value, sent as it is (host paths are bytes, not text in any encoding).
  PgParams& Bytes(std::string_view bytes);
  PgParams& Null();
  // Ints: a bigint[] value.
  PgParams& Ints(const std::vector<std::int64_t>& values);

 private:
  friend class PgConnection;
  std::vector<const char*> Pointers() const;  // libpq's view: null for NULL
  std::vector<int> Lengths() const;
  std::vector<std::optional<std::string>> values_;
  std::vector<int> formats_;  // 0 text, 1 binary
};

// PgResult: the rows a statement returned, every column in binary form.
class PgResult {
 public:
  int rows() const;
  bool IsNull(int row, int column) const;
  // Int: a smallint, integer or bigint column.
  std::int64_t Int(int row, int column) const;
  bool Bool(int row, int column) const;
  // Bytes: a bytea column's bytes, or a text column's text.
  std::string Bytes(int row, int column) const;
  // Command: the command tag ("COMMIT", or "ROLLBACK" for a commit the server refused).
  std::string Command() const;

 private:
  friend class PgConnection;
  struct Clearer {
    const LibPq* pq;
    void operator()(pg_result* result) const;
  };
  std::shared_ptr<const LibPq> pq_;  // kept loaded while the result lives
  std::unique_ptr<pg_result, Clearer> result_;
};

class PgConnection {
 public:
  // PgConnection: connects to the server the libpq URI names, waiting up to `timeout_ms` for the
  // connection and, later, for any lock; `shown` names the index in messages. The client library
  // is the one named (tests name one that is missing).
  PgConnection(const std::string& uri, std::string shown, int timeout_ms,
               const char* client_library = kLibPqName);

  // Exec: runs SQL text without parameters (several statements allowed); the last one's result.
  PgResult Exec(std::string_view sql, std::string_view doing);
  // ExecQuietly: Exec that never throws, for a rollback on the way out.
  void ExecQuietly(std::string_view sql) noexcept;
  // Query: runs one statement with parameters.
  PgResult Query(std::string_view sql, const PgParams& params, std::string_view doing);
  // Prepared: Query of a statement prepared under `name` the first time it runs.
  PgResult Prepared(const std::string& name, std::string_view sql, const PgParams& params);

  const std::string& shown() const { return shown_; }

  // Fail: throws IndexError: the index `reason`, with `doing` and the server's `detail`, and
  // the fault code of a missing part of the machine when there is one.
  [[noreturn]] void Fail(std::string_view reason, std::string_view doing, std::string_view detail,
                         int tool_fault = 0) const;

 private:
  struct Finisher {
    const LibPq* pq;
    void operator()(pg_conn* connection) const;
  };
  PgResult Checked(pg_result* raw, std::string_view doing) const;

  std::string uri_;
  std::string shown_;
  std::shared_ptr<const LibPq> pq_;  // before the connection: it goes after it
  std::unique_ptr<pg_conn, Finisher> connection_;
  std::set<std::string> prepared_;
};

}  // namespace dupcheck
