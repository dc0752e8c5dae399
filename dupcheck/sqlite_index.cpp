/*
 * Keeps the content index in one SQLite file: a files row per indexed file and a members row per
 * distinct member content of each archive. The constructor opens or builds the file, refuses newer
 * or foreign layouts, switches to WAL and makes missing tables, and only then prepares the
 * statements that lookups and writes reuse. Each reused statement is reset before it is bound and
 * again after use, so no run leaves stale bindings or an open read behind.
 */
#include "dupcheck/sqlite_index.h"

#include <random>
#include <system_error>

#include "dupcheck/index_location.h"

namespace dupcheck {

namespace fs = std::filesystem;

namespace {

// Stored as user_version; a file with a higher value is refused, and 0 means no tables yet.
constexpr std::int64_t kLayoutVersion = 1;

// Each statement ends in ';' and holds no other ';', since MakeTables splits the text there. The
// members key (crc32, size, file_id) makes a member content count once per archive;
// members_by_file matches Remove's lookup by file.
constexpr std::string_view kSchema = R"(
CREATE TABLE files(
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  size INTEGER NOT NULL,
  mtime_ns INTEGER NOT NULL,
  crc32 INTEGER,
  kind INTEGER NOT NULL,
  member_count INTEGER NOT NULL);
CREATE INDEX files_by_content ON files(size, crc32) WHERE crc32 IS NOT NULL;
CREATE TABLE members(
  crc32 INTEGER NOT NULL,
  size INTEGER NOT NULL,
  file_id INTEGER NOT NULL,
  PRIMARY KEY(crc32, size, file_id)) WITHOUT ROWID;
CREATE INDEX members_by_file ON members(file_id);
)";

// Row reads these by position 0 to 6; kind is stored but not read back.
constexpr std::string_view kFileColumns = "id, path, name, size, mtime_ns, crc32, member_count";

std::int64_t ScalarInt(const Database& db, std::string_view sql) {
  Statement statement(db, sql);
  return statement.Step() ? statement.Int(0) : 0;
}

void MakeTables(Database& db) {
  // Split because Database::Exec runs only the first statement of its text; the trailing newline
  // after the last ';' ends the loop.
  for (std::size_t start = 0; start < kSchema.size();) {
    std::size_t end = kSchema.find(';', start);
    if (end == std::string_view::npos) break;
    db.Exec(kSchema.substr(start, end - start + 1));
    start = end + 1;
  }
  db.Exec("PRAGMA user_version=" + std::to_string(kLayoutVersion));
}

// OpenIndexFile: a missing index is built under a private name and linked into place in one
// step, so checkers that start together on a board without an index never see it half made,
// nor race to switch it to WAL mode (which SQLite answers with "busy" at once, whatever the
// busy timeout).
Database OpenIndexFile(const fs::path& path, int busy_timeout_ms) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path, ec))) {
    std::random_device seed;
    // A random suffix gives each checker its own private file, e.g. DUPINDEX.DB.new-123456.
    const fs::path fresh = path.string() + ".new-" + std::to_string(seed());
    try {
      Database db(fresh, busy_timeout_ms);
      // WAL is set while no other checker can see the file.
      db.Exec("PRAGMA journal_mode=WAL");
      db.Exec("BEGIN IMMEDIATE");
      MakeTables(db);
      db.Exec("COMMIT");
    } catch (const IndexError& error) {
      fs::remove(fresh, ec);
      throw IndexError("index " + path.string() + " cannot be created: " + error.what());
    }
    ShareWithDirectoryGroup(fresh);
    // Fails when another checker was first; its index is then used.
    fs::create_hard_link(fresh, path, ec);
    // Whether or not the link was made, the private name goes; a made link keeps the data under
    // path.
    fs::remove(fresh, ec);
  }
  return Database(path, busy_timeout_ms);
}

}  // namespace

SqliteIndex::SqliteIndex(const std::filesystem::path& path, int busy_timeout_ms)
    : ContentIndex(IndexAddress::File(path)), db_(OpenIndexFile(path, busy_timeout_ms)) {
  // Reading the layout version also tells a file of another kind from a database. Version and
  // tables are read in one transaction: another checker may be making the tables meanwhile.
  std::int64_t version = 0;
  std::int64_t tables = 0;
  {
    // One read transaction, so version and table count come from the same snapshot.
    Transaction look(*this, Transaction::Kind::kRead);
    version = ScalarInt(db_, "PRAGMA user_version");
    tables = ScalarInt(db_, "SELECT count(*) FROM sqlite_schema");
    look.Commit();
  }
  if (version > kLayoutVersion) {
    throw IndexError("index " + path.string() + " was written by a newer version of this program");
  }
  // Checked before anything is written: WAL mode alone would change another program's file.
  if (version == 0 && tables != 0) {
    throw IndexError("index " + path.string() + " is another program's database");
  }
  if (!db_.read_only()) {
    bool wal = false;
    {
      Statement mode(db_, "PRAGMA journal_mode");
      // journal_mode answers the current mode in lower case, such as "wal".
      wal = mode.Step() && mode.Text(0) == "wal";
    }
    // Switched only when needed; synchronous is per connection, so it is set on each open.
    if (!wal) db_.Exec("PRAGMA journal_mode=WAL");
    db_.Exec("PRAGMA synchronous=NORMAL");
  }
  if (version == 0) {
    if (db_.read_only()) throw IndexError("index " + path.string() + " is empty and read-only");
    // A write transaction, so only one checker at a time can make the tables.
    Transaction create(*this, Transaction::Kind::kWrite);
    // Another checker may have made the tables while this one waited for the lock.
    if (ScalarInt(db_, "PRAGMA user_version") == 0) {
      if (ScalarInt(db_, "SELECT count(*) FROM sqlite_schema") != 0) {
        throw IndexError("index " + path.string() + " is another program's database");
      }
      MakeTables(db_);
    }
    create.Commit();
  }
  // Preparing needs the tables, so this comes after they exist; the statements are declared after
  // db_ and so are finalized before it closes.
  Prepare();
}

void SqliteIndex::Prepare() {
  find_path_.emplace(db_, "SELECT " + std::string(kFileColumns) + " FROM files WHERE path = ?1");
  find_id_.emplace(db_, "SELECT " + std::string(kFileColumns) + " FROM files WHERE id = ?1");
  // Lowest id first, skipping except_id, so the same known file is named each time.
  find_whole_.emplace(db_,
                      "SELECT id FROM files WHERE size = ?1 AND crc32 = ?2 AND id != ?3 "
                      "ORDER BY id LIMIT 1");
  holding_.emplace(db_, "SELECT file_id FROM members WHERE crc32 = ?1 AND size = ?2");
  insert_file_.emplace(db_,
                       "INSERT INTO files(path, name, size, mtime_ns, crc32, kind, member_count) "
                       "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  // OR IGNORE drops a member content already listed for this file.
  insert_member_.emplace(db_,
                         "INSERT OR IGNORE INTO members(crc32, size, file_id) VALUES(?1, ?2, ?3)");
  delete_file_.emplace(db_, "DELETE FROM files WHERE id = ?1");
  delete_members_.emplace(db_, "DELETE FROM members WHERE file_id = ?1");
}

void SqliteIndex::Begin(Transaction::Kind kind) {
  // IMMEDIATE takes the write lock at BEGIN, so a writer waits there up to the busy timeout rather
  // than failing later when its read turns into a write.
  db_.Exec(kind == Transaction::Kind::kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
}

void SqliteIndex::CommitTransaction() {
  db_.Exec("COMMIT");
}

void SqliteIndex::RollbackTransaction() noexcept {
  try {
    db_.Exec("ROLLBACK");
  } catch (const IndexError&) {
    // Nothing more can be done; SQLite rolls back by itself when the connection closes.
  }
}

KnownFile SqliteIndex::Row(const Statement& s) const {
  KnownFile file;
  file.id = s.Int(0);
  file.path = s.Text(1);
  file.name = s.Text(2);
  file.size = static_cast<std::uint64_t>(s.Int(3));
  file.mtime_ns = s.Int(4);
  if (!s.IsNull(5)) file.crc32 = static_cast<std::uint32_t>(s.Int(5));
  file.member_count = s.Int(6);
  return file;
}

std::optional<KnownFile> SqliteIndex::FindByPath(std::string_view path) {
  // Reset first in case an earlier run threw mid-step; path is UNIQUE, so one Step finds the only
  // row.
  find_path_->Reset();
  find_path_->Bind(1, path);
  std::optional<KnownFile> file;
  if (find_path_->Step()) file = Row(*find_path_);
  find_path_->Reset();
  return file;
}

std::optional<KnownFile> SqliteIndex::FindById(std::int64_t id) {
  find_id_->Reset();
  find_id_->Bind(1, id);
  std::optional<KnownFile> file;
  if (find_id_->Step()) file = Row(*find_id_);
  find_id_->Reset();
  return file;
}

std::optional<std::int64_t> SqliteIndex::FindWholeFile(const ContentKey& key,
                                                       std::int64_t except_id) {
  find_whole_->Reset();
  find_whole_->Bind(1, static_cast<std::int64_t>(key.size))
      .Bind(2, static_cast<std::int64_t>(key.crc32))
      .Bind(3, except_id);
  std::optional<std::int64_t> id;
  if (find_whole_->Step()) id = find_whole_->Int(0);
  find_whole_->Reset();
  return id;
}

void SqliteIndex::ArchivesHolding(const ContentKey& key,
                                  const std::function<void(std::int64_t)>& each) {
  holding_->Reset();
  holding_->Bind(1, static_cast<std::int64_t>(key.crc32))
      .Bind(2, static_cast<std::int64_t>(key.size));
  while (holding_->Step()) each(holding_->Int(0));
  holding_->Reset();
}

void SqliteIndex::RemovePath(std::string_view path) {
  if (std::optional<KnownFile> old = FindByPath(path)) Remove(old->id);
}

std::int64_t SqliteIndex::Insert(const FileRecord& record) {
  const FileContent& c = record.content;
  insert_file_->Reset();
  insert_file_->Bind(1, record.path)
      .Bind(2, record.name)
      .Bind(3, static_cast<std::int64_t>(c.size))
      .Bind(4, record.mtime_ns)
      .Bind(6, static_cast<std::int64_t>(c.kind))
      .Bind(7, static_cast<std::int64_t>(c.members.size()));
  if (c.crc32) {
    insert_file_->Bind(5, static_cast<std::int64_t>(*c.crc32));
  } else {
    insert_file_->BindNull(5);
  }
  // A path already in files breaks UNIQUE and throws from Step; the id is read right after, before
  // any other insert.
  insert_file_->Step();
  insert_file_->Reset();
  const std::int64_t id = db_.LastInsertId();
  for (const ContentKey& key : c.members) {
    insert_member_->Reset();
    insert_member_->Bind(1, static_cast<std::int64_t>(key.crc32))
        .Bind(2, static_cast<std::int64_t>(key.size))
        .Bind(3, id);
    insert_member_->Step();
  }
  insert_member_->Reset();
  return id;
}

void SqliteIndex::Remove(std::int64_t id) {
  // Members go first, then the file row; an unknown id deletes nothing.
  delete_members_->Reset();
  delete_members_->Bind(1, id);
  delete_members_->Step();
  delete_members_->Reset();
  delete_file_->Reset();
  delete_file_->Bind(1, id);
  delete_file_->Step();
  delete_file_->Reset();
}

std::vector<KnownFile> SqliteIndex::FilesUnder(std::string_view directory) {
  std::string prefix(directory);
  // The slash keeps siblings out: "/dos/util" becomes "/dos/util/", so "/dos/utils/x" is not
  // matched; an empty directory becomes "/".
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  // TEXT compares bytewise here, so the range and ORDER BY are byte order.
  Statement s(db_, "SELECT " + std::string(kFileColumns) +
                       " FROM files WHERE path >= ?1 AND path < ?2 ORDER BY path");
  s.Bind(1, prefix).Bind(2, PathAbove(prefix));
  std::vector<KnownFile> files;
  while (s.Step()) files.push_back(Row(s));
  return files;
}

IndexStats SqliteIndex::Stats() {
  IndexStats stats;
  stats.files = ScalarInt(db_, "SELECT count(*) FROM files");
  stats.archives = ScalarInt(db_, "SELECT count(*) FROM files WHERE member_count > 0");
  stats.member_rows = ScalarInt(db_, "SELECT count(*) FROM members");
  // The main file's size in bytes; the WAL file is not counted.
  stats.bytes = ScalarInt(db_, "PRAGMA page_count") * ScalarInt(db_, "PRAGMA page_size");
  return stats;
}

}  // namespace dupcheck
