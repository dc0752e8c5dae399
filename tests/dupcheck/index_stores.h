// The two stores the duplicate checker's tests run against: an SQLite file in the test's
// temporary directory, and a fresh database on the tests' own PostgreSQL server.
//
// The server is started by ctest before the tests that need it (the fixture "postgresql" runs
// tests/support/postgresql_server.sh, which writes host, port and superuser into the file
// SIFT_TEST_PG_SERVER_FILE names) and stopped after them. Every test whose name holds
// "PostgreSQL" needs it, and fails when it is not there: the test command installs PostgreSQL,
// so a missing server is a fault, never a reason to skip.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "dupcheck/content_index.h"
#include "dupcheck/postgres_db.h"

namespace dupcheck_test {

enum class Store { kSqlite, kPostgreSQL };

// StoreName: the parameter's part of a test's name ("SQLite", "PostgreSQL").
inline std::string StoreName(const testing::TestParamInfo<Store>& info) {
  return info.param == Store::kSqlite ? "SQLite" : "PostgreSQL";
}

inline std::string RandomSuffix() {
  std::random_device seed;
  std::mt19937_64 gen(seed());
  return std::to_string(gen() % 1000000000000ull);
}

// PgServer: the tests' server as the fixture wrote it.
struct PgServer {
  std::string host;  // the socket directory
  std::string port;
  std::string superuser;

  static PgServer FromFixture() {
    std::ifstream in(SIFT_TEST_PG_SERVER_FILE);
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(in, line);) {
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    PgServer server{fields["host"], fields["port"], fields["user"]};
    if (server.host.empty() || server.port.empty() || server.superuser.empty()) {
      throw std::runtime_error(
          "no PostgreSQL server for the tests: " SIFT_TEST_PG_SERVER_FILE
          " is missing; run the tests through ctest, whose fixture starts the server with "
          "tests/support/postgresql_server.sh (Debian's postgresql package must be installed)");
    }
    return server;
  }

  // Uri: a connection URI for a database; `login` is "" (the superuser) or "role" or
  // "role:password", percent-encoded as needed.
  std::string Uri(const std::string& database, const std::string& login = "") const {
    const std::string user = login.empty() ? superuser : login;
    return "postgresql://" + user + "@/" + database + "?host=" + host + "&port=" + port;
  }
};

// PgAdmin: a superuser connection to one database of the test server.
class PgAdmin {
 public:
  PgAdmin(const PgServer& server, const std::string& database)
      : db_(server.Uri(database), "the test server's " + database, 30000) {}
  void Exec(const std::string& sql) { db_.Exec(sql, "test set-up"); }
  // Text: the first column of the first row of a query that returns text, or "" for none.
  std::string Text(const std::string& sql) {
    const dupcheck::PgResult r = db_.Query(sql, {}, "test look");
    return r.rows() > 0 && !r.IsNull(0, 0) ? r.Bytes(0, 0) : std::string();
  }

 private:
  dupcheck::PgConnection db_;
};

// ScratchDatabase: a new empty database on the test server, dropped with everything in it (and
// every connection to it) at the end.
class ScratchDatabase {
 public:
  ScratchDatabase() : server_(PgServer::FromFixture()), name_("sifttest_" + RandomSuffix()) {
    PgAdmin(server_, "postgres").Exec("CREATE DATABASE " + name_);
  }
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;
  ~ScratchDatabase() {
    try {
      PgAdmin(server_, "postgres").Exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const dupcheck::IndexError& error) {
      ADD_FAILURE() << error.what();
    }
  }
  const PgServer& server() const { return server_; }
  const std::string& name() const { return name_; }
  std::string Uri(const std::string& login = "") const { return server_.Uri(name_, login); }
  PgAdmin Admin() const { return PgAdmin(server_, name_); }
  // Recreate: drops the database and makes it again, empty.
  void Recreate() {
    PgAdmin admin(server_, "postgres");
    admin.Exec("DROP DATABASE " + name_ + " WITH (FORCE)");
    admin.Exec("CREATE DATABASE " + name_);
  }

 private:
  PgServer server_;
  std::string name_;
};

// ScratchRole: a login role on the test server, dropped at the end (after the databases it was
// given rights in: make it first). With a password, the server asks for it (the fixture's
// pg_hba.conf wants one from the group sift_password_login).
class ScratchRole {
 public:
  explicit ScratchRole(const std::string& password = "")
      : server_(PgServer::FromFixture()), name_("sifttest_role_" + RandomSuffix()) {
    PgAdmin(server_, "postgres")
        .Exec("CREATE ROLE " + name_ + " LOGIN" +
              (password.empty() ? "" : " PASSWORD '" + password + "' IN ROLE sift_password_login"));
  }
  ScratchRole(const ScratchRole&) = delete;
  ScratchRole& operator=(const ScratchRole&) = delete;
  ~ScratchRole() {
    try {
      PgAdmin(server_, "postgres").Exec("DROP ROLE IF EXISTS " + name_);
    } catch (const dupcheck::IndexError& error) {
      ADD_FAILURE() << error.what();
    }
  }
  const std::string& name() const { return name_; }

 private:
  PgServer server_;
  std::string name_;
};

// TestIndex: an empty index of either store for one test: the SQLite file `sqlite_file` (not
// made yet), or a scratch database.
class TestIndex {
 public:
  TestIndex(Store store, std::filesystem::path sqlite_file) : file_(std::move(sqlite_file)) {
    if (store == Store::kPostgreSQL) database_.emplace();
  }
  dupcheck::IndexAddress address() const {
    return database_ ? dupcheck::IndexAddress::Server(database_->Uri())
                     : dupcheck::IndexAddress::File(file_);
  }
  // Variable: the SIFT_DUPINDEX value that names it.
  std::string Variable() const { return database_ ? database_->Uri() : file_.string(); }
  std::unique_ptr<dupcheck::ContentIndex> Open(
      int busy_timeout_ms = dupcheck::ContentIndex::kDefaultBusyTimeoutMs) const {
    return dupcheck::OpenContentIndex(address(), busy_timeout_ms);
  }
  // Reset: the index is gone; its next use makes it afresh.
  void Reset() {
    if (database_) {
      database_->Recreate();
      return;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(file_.string() + suffix);
    }
  }
  ScratchDatabase* database() { return database_ ? &*database_ : nullptr; }

 private:
  std::filesystem::path file_;
  std::optional<ScratchDatabase> database_;
};

}  // namespace dupcheck_test
