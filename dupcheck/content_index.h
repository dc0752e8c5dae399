// The content index: every known file of the board with its content identity.
//
//   files    one row per known file: host path (unique), name, size, modification time, the
//            whole file's CRC-32 (absent for an archive indexed from its headers), archive kind,
//            number of members that take part
//   members  one row per distinct member content of an archive: CRC-32, unpacked size, file
//
// Two stores keep it, with one meaning: an SQLite file (sqlite_index.h), the default, for a board
// on one machine; a PostgreSQL database (postgres_index.h) for a board whose nodes run on several
// machines. Both make their tables on first use, also when several checkers start at once; refuse
// another program's database or a newer layout, never rewriting it; let readers read without
// waiting; and let one write transaction run at a time, so that a check and the add that follows
// it see one state of the index (other writers wait up to the busy timeout, then fail).
// Error rule: every failure throws IndexError (index_error.h) with a one-line reason.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dupcheck/file_content.h"
#include "dupcheck/index_address.h"
#include "dupcheck/index_error.h"

namespace dupcheck {

struct KnownFile {
  std::int64_t id = 0;
  std::string path;  // host path
  std::string name;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  std::optional<std::uint32_t> crc32;
  std::int64_t member_count = 0;
};

struct FileRecord {
  std::string path;
  std::string name;
  std::int64_t mtime_ns = 0;
  FileContent content;
};

struct IndexStats {
  std::int64_t files = 0;
  std::int64_t archives = 0;
  std::int64_t member_rows = 0;
  std::int64_t bytes = 0;  // the store's size: the database file, or the tables on the server
};

class ContentIndex {
 public:
  static constexpr int kDefaultBusyTimeoutMs = 30000;

  ContentIndex(const ContentIndex&) = delete;
  ContentIndex& operator=(const ContentIndex&) = delete;
  virtual ~ContentIndex() = default;

  const IndexAddress& address() const { return address_; }
  // read_only: the index may be read but not written (a read-only file; a role without the
  // right to change the tables, or a server that takes no writes).
  virtual bool read_only() const = 0;

  // Transaction: a read or write transaction, rolled back unless committed. A write
  // transaction waits for the other writers' at once, so a check and the add that follows it
  // see one state of the index.
  class Transaction {
   public:
    enum class Kind { kRead, kWrite };
    Transaction(ContentIndex& index, Kind kind);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void Commit();

   private:
    ContentIndex& index_;
    bool open_ = true;
  };

  virtual std::optional<KnownFile> FindByPath(std::string_view path) = 0;
  virtual std::optional<KnownFile> FindById(std::int64_t id) = 0;
  // FindWholeFile: a file (other than `except_id`) whose whole content has this size and CRC.
  virtual std::optional<std::int64_t> FindWholeFile(const ContentKey& key,
                                                    std::int64_t except_id) = 0;
  // ArchivesHolding: calls `each` with the id of every archive that has a member of this content.
  virtual void ArchivesHolding(const ContentKey& key,
                               const std::function<void(std::int64_t)>& each) = 0;
  // Add: stores a file and its members; a row of the same path is replaced. The new id; 0, and
  // nothing stored, for unchecked content (FileContent::unchecked).
  std::int64_t Add(const FileRecord& record);
  // Remove: drops a file and its members.
  virtual void Remove(std::int64_t id) = 0;
  // FilesUnder: every file whose path lies below a host directory (any depth), in byte order.
  virtual std::vector<KnownFile> FilesUnder(std::string_view directory) = 0;
  virtual IndexStats Stats() = 0;

 protected:
  explicit ContentIndex(IndexAddress address) : address_(std::move(address)) {}

  // RemovePath: drops the file of this path, if known, and its members.
  virtual void RemovePath(std::string_view path) = 0;
  // Insert: stores a file of a path not in the index, and its members; the new id.
  virtual std::int64_t Insert(const FileRecord& record) = 0;
  virtual void Begin(Transaction::Kind kind) = 0;
  virtual void CommitTransaction() = 0;
  // RollbackTransaction: never throws; the store undoes what it can (a lost connection or a
  // closed file undoes the rest).
  virtual void RollbackTransaction() noexcept = 0;

 private:
  IndexAddress address_;
};

// OpenContentIndex: the index at `address` in the store its kind names, with its tables made on
// first use; writers wait up to `busy_timeout_ms` for each other.
std::unique_ptr<ContentIndex> OpenContentIndex(
    const IndexAddress& address, int busy_timeout_ms = ContentIndex::kDefaultBusyTimeoutMs);

// PathAbove: the least text that sorts after every path below `prefix` ("dir/" -> "dir0"), for
// the stores' range look-ups of FilesUnder.
std::string PathAbove(std::string prefix);

}  // namespace dupcheck
