// The content index in a PostgreSQL database (content_index.h), for a board whose nodes run on
// several machines: SIFT_DUPINDEX holds a libpq connection URI.
//
// The tables live in the connection's current schema (the first of its search_path, normally
// public): files, members and dupindex_layout, whose one row holds the layout version. They are
// made on first use under an advisory lock, so checkers that start together make them once. A
// schema that has a files or members table but no layout row is another program's; a higher
// layout version is a newer program's: both are refused and left alone.
//
// Paths and names are bytea: host names are bytes in no particular encoding, and FilesUnder's
// ranges and order are byte order, as in the SQLite store.
//
// Transactions: a read is one REPEATABLE READ snapshot and never waits. A write is READ COMMITTED
// and first takes a transaction-level advisory lock on the index, so writers run one at a time
// and every statement of a write sees every write committed before it: the check of an upload and
// the add that follows cannot interleave with another checker's. (A unique constraint cannot say
// "no second copy of this content": the board may hold copies of its own, and a partial duplicate
// is a share of members. SERIALIZABLE would say it, but by failing one of two checkers, which
// would then have to check again.) A writer waits for the lock up to the busy timeout (the
// session's lock_timeout), then fails as "stayed busy".
//
// read_only: the server takes no writes (a standby, or default_transaction_read_only), or the role
// may not insert into and delete from both tables.
#pragma once

#include <cstdint>

#include "dupcheck/content_index.h"
#include "dupcheck/postgres_db.h"

namespace dupcheck {

class PostgresIndex final : public ContentIndex {
 public:
  PostgresIndex(const IndexAddress& address, int busy_timeout_ms);

  bool read_only() const override { return read_only_; }
  std::optional<KnownFile> FindByPath(std::string_view path) override;
  std::optional<KnownFile> FindById(std::int64_t id) override;
  std::optional<std::int64_t> FindWholeFile(const ContentKey& key, std::int64_t except_id) override;
  void ArchivesHolding(const ContentKey& key,
                       const std::function<void(std::int64_t)>& each) override;
  void Remove(std::int64_t id) override;
  std::vector<KnownFile> FilesUnder(std::string_view directory) override;
  IndexStats Stats() override;

 private:
  struct Layout {
    bool has_layout_table = false;
    bool has_other_tables = false;  // files or members
    std::int64_t version = 0;       // 0: no layout row
  };

  void RemovePath(std::string_view path) override;
  std::int64_t Insert(const FileRecord& record) override;
  void Begin(Transaction::Kind kind) override;
  void CommitTransaction() override;
  void RollbackTransaction() noexcept override;

  Layout Look();
  void MakeTables();
  // Lock: waits for the transaction-level advisory lock `lock_class` on this index's schema.
  void Lock(std::int32_t lock_class);

  PgConnection db_;
  std::int64_t schema_oid_ = 0;
  bool read_only_ = false;
};

}  // namespace dupcheck
