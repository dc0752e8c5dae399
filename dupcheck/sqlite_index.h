// The content index in an SQLite file (content_index.h), the default store.
//
// The database is a real file in WAL mode, created with its tables on first use; readers never
// wait for a writer, writers wait for each other up to the busy timeout (a write transaction is
// BEGIN IMMEDIATE). A file of another program, a damaged file or a newer layout is refused,
// never rewritten. The layout version is SQLite's user_version.
#pragma once

#include <filesystem>
#include <optional>

#include "dupcheck/content_index.h"
#include "dupcheck/sqlite_db.h"

namespace dupcheck {

class SqliteIndex final : public ContentIndex {
 public:
  SqliteIndex(const std::filesystem::path& path, int busy_timeout_ms);

  bool read_only() const override { return db_.read_only(); }
  std::optional<KnownFile> FindByPath(std::string_view path) override;
  std::optional<KnownFile> FindById(std::int64_t id) override;
  std::optional<std::int64_t> FindWholeFile(const ContentKey& key, std::int64_t except_id) override;
  void ArchivesHolding(const ContentKey& key,
                       const std::function<void(std::int64_t)>& each) override;
  void Remove(std::int64_t id) override;
  std::vector<KnownFile> FilesUnder(std::string_view directory) override;
  IndexStats Stats() override;

 private:
  void RemovePath(std::string_view path) override;
  std::int64_t Insert(const FileRecord& record) override;
  void Begin(Transaction::Kind kind) override;
  void CommitTransaction() override;
  void RollbackTransaction() noexcept override;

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
