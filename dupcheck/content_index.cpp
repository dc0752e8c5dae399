#include "dupcheck/content_index.h"

#include "dupcheck/postgres_index.h"
#include "dupcheck/sqlite_index.h"

namespace dupcheck {

ContentIndex::Transaction::Transaction(ContentIndex& index, Kind kind) : index_(index) {
  index_.Begin(kind);
}

ContentIndex::Transaction::~Transaction() {
  if (open_) index_.RollbackTransaction();
}

void ContentIndex::Transaction::Commit() {
  index_.CommitTransaction();
  open_ = false;
}

std::unique_ptr<ContentIndex> OpenContentIndex(const IndexAddress& address, int busy_timeout_ms) {
  if (address.on_server()) return std::make_unique<PostgresIndex>(address, busy_timeout_ms);
  return std::make_unique<SqliteIndex>(address.file, busy_timeout_ms);
}

std::string PathAbove(std::string prefix) {
  prefix.back() = static_cast<char>(prefix.back() + 1);
  return prefix;
}

}  // namespace dupcheck
