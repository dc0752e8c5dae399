// The content index: every known file of the board with its content identity, in SQLite.
//
//   files    one row per known file: host path (unique), name, size, modification time, the
//            whole file's CRC-32 (absent for an archive indexed from its headers), archive kind,
//            number of members that take part
//   members  one row per distinct member content of an archive: CRC-32, unpacked size, file
//
// The database is a real file in WAL mode, created with its tables on first use; readers never
// wait for a writer, writers wait for each other up to the busy timeout. A file of another
// program, a damaged file or a newer layout is refused (IndexError), never rewritten.
// Error rule: as sqlite_db.h, every failure throws IndexError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dupcheck/file_content.h"
#include "dupcheck/sqlite_db.h"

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
  std::int64_t bytes = 0;  // the database file's size (pages in use and free)
};

class ContentIndex {
 public:
  static constexpr int kDefaultBusyTimeoutMs = 30000;

  explicit ContentIndex(const std::filesystem::path& path,
                        int busy_timeout_ms = kDefaultBusyTimeoutMs);
  ContentIndex(const ContentIndex&) = delete;
  ContentIndex& operator=(const ContentIndex&) = delete;

  bool read_only() const { return db_.read_only(); }
  const std::filesystem::path& path() const { return db_.path(); }

  // Transaction: a read or write transaction, rolled back unless committed. A write
  // transaction takes the write lock at once, so a check and the add that follows it see one
  // state of the index.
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

  std::optional<KnownFile> FindByPath(std::string_view path);
  std::optional<KnownFile> FindById(std::int64_t id);
  // FindWholeFile: a file (other than `except_id`) whose whole content has this size and CRC.
  std::optional<std::int64_t> FindWholeFile(const ContentKey& key, std::int64_t except_id);
  // ArchivesHolding: calls `each` with the id of every archive that has a member of this content.
  void ArchivesHolding(const ContentKey& key, const std::function<void(std::int64_t)>& each);
  // Add: stores a file and its members; a row of the same path is replaced. The new id; 0, and
  // nothing stored, for unchecked content (FileContent::unchecked).
  std::int64_t Add(const FileRecord& record);
  // Remove: drops a file and its members.
  void Remove(std::int64_t id);
  // FilesUnder: every file whose path lies below a host directory (any depth).
  std::vector<KnownFile> FilesUnder(std::string_view directory);
  IndexStats Stats();

 private:
  void Prepare();
  KnownFile Row(const Statement& statement) const;

  Database db_;
  std::optional<Statement> find_path_;
  std::optional<Statement> find_id_;
  std::optional<Statement> find_whole_;
  std::optional<Statement> holding_;
  std::optional<Statement> insert_file_;
  std::optional<Statement> insert_member_;
  std::optional<Statement> delete_file_;
  std::optional<Statement> delete_members_;
};

}  // namespace dupcheck
