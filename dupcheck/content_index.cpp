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

std::int64_t ContentIndex::Add(const FileRecord& record) {
  RemovePath(record.path);
  // The index records only what was checked: content that could not be vouched for leaves no
  // row, and no stale one of the same path.
  if (!record.content.unchecked.empty()) return 0;
  return Insert(record);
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
