// The content index on a real SQLite database file.
#include "dupcheck/content_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using dupcheck::ContentIndex;
using dupcheck::ContentKey;
using dupcheck::FileRecord;
using dupcheck::IndexError;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
using Kind = ContentIndex::Transaction::Kind;

FileRecord Archive(std::string path, std::vector<ContentKey> members) {
  FileRecord record;
  record.name = fs::path(path).filename().string();
  record.path = std::move(path);
  record.content.kind = archives::ArchiveKind::kZip;
  record.content.size = 1000;
  record.content.members = std::move(members);
  return record;
}

std::vector<std::int64_t> Holding(ContentIndex& index, ContentKey key) {
  std::vector<std::int64_t> ids;
  index.ArchivesHolding(key, [&](std::int64_t id) { ids.push_back(id); });
  return ids;
}

TEST(ContentIndexTest, AddFindReplaceAndRemove) {
  TempDir dir;
  const fs::path db = dir / "DUPINDEX.DB";
  std::int64_t first = 0;
  {
    ContentIndex index(db);
    ContentIndex::Transaction write(index, Kind::kWrite);
    first = index.Add(Archive("/files/A.ZIP", {{1, 10}, {2, 20}}));
    FileRecord plain;
    plain.path = "/files/README.TXT";
    plain.name = "README.TXT";
    plain.content.size = 20;
    plain.content.crc32 = 2;
    index.Add(plain);
    write.Commit();
  }
  // The rows survive a new connection.
  EXPECT_TRUE(fs::exists(db));
  ContentIndex index(db);
  ContentIndex::Transaction write(index, Kind::kWrite);
  EXPECT_EQ(Holding(index, {1, 10}), std::vector<std::int64_t>{first});
  EXPECT_EQ(index.FindWholeFile({2, 20}, 0).has_value(), true);
  EXPECT_EQ(index.FindWholeFile({2, 20}, *index.FindWholeFile({2, 20}, 0)), std::nullopt);
  EXPECT_TRUE(Holding(index, {1, 11}).empty());  // the size is part of the identity

  // The same path again replaces the row and its members.
  const std::int64_t second = index.Add(Archive("/files/A.ZIP", {{3, 30}}));
  EXPECT_TRUE(Holding(index, {1, 10}).empty());
  EXPECT_EQ(Holding(index, {3, 30}), std::vector<std::int64_t>{second});
  EXPECT_EQ(index.FindByPath("/files/A.ZIP")->member_count, 1);
  index.Remove(second);
  EXPECT_FALSE(index.FindByPath("/files/A.ZIP"));
  EXPECT_TRUE(Holding(index, {3, 30}).empty());
  write.Commit();
  dupcheck::Database raw(db, 1000);
  dupcheck::Statement mode(raw, "PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Text(0), "wal");
}

// In a directory shared by a group (mode 2775) the index is group-writable whatever the umask,
// so that every board user in the group can add uploads; others still may not write it.
TEST(ContentIndexTest, NewIndexIsWritableByTheGroupOfASharedDirectory) {
  TempDir dir;
  fs::create_directory(dir / "lib");
  fs::permissions(dir / "lib", fs::perms::owner_all | fs::perms::group_all |
                                   fs::perms::others_read | fs::perms::others_exec |
                                   fs::perms::set_gid);
  { ContentIndex index(dir / "lib" / "DUPINDEX.DB"); }
  const fs::perms made = fs::status(dir / "lib" / "DUPINDEX.DB").permissions();
  EXPECT_NE(made & fs::perms::group_write, fs::perms::none);
  EXPECT_NE(made & fs::perms::group_read, fs::perms::none);
  EXPECT_EQ(made & fs::perms::others_write, fs::perms::none);
}

TEST(ContentIndexTest, FilesUnderADirectoryAreNotThoseOfItsNamesakes) {
  TempDir dir;
  ContentIndex index(dir / "DUPINDEX.DB");
  ContentIndex::Transaction write(index, Kind::kWrite);
  for (const char* path : {"/f/a/X.ZIP", "/f/a/sub/Y.ZIP", "/f/a2/Z.ZIP", "/f/a.zip", "/f/b/W.ZIP"})
    index.Add(Archive(path, {{1, 1}}));
  std::vector<std::string> under;
  for (const dupcheck::KnownFile& f : index.FilesUnder("/f/a")) under.push_back(f.path);
  EXPECT_EQ(under, (std::vector<std::string>{"/f/a/X.ZIP", "/f/a/sub/Y.ZIP"}));
  EXPECT_EQ(index.FilesUnder("/f/a/").size(), 2u);
  write.Commit();
}

TEST(ContentIndexTest, FilesThatAreNoIndexAreRefusedAndLeftAlone) {
  TempDir dir;
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"text file",
       [](const fs::path& p) {
         WriteFile(p, std::string("not a database\0\xFF", 16) + std::string(5000, 'x'));
       },
       "is not an index database"},
      {"another program's database",
       [](const fs::path& p) {
         dupcheck::Database other(p, 1000);
         other.Exec("CREATE TABLE mail(id INTEGER)");
       },
       "another program's database"},
      {"newer layout",
       [](const fs::path& p) {
         dupcheck::Database other(p, 1000);
         other.Exec("PRAGMA user_version=99");
       },
       "newer version"},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "cannot be opened"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path db = dir / ("DB" + std::to_string(n++));
    c.make(db);
    const std::string before = fs::is_regular_file(db) ? ReadFile(db) : "";
    try {
      ContentIndex index(db);
      ADD_FAILURE() << "opened";
    } catch (const IndexError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    if (fs::is_regular_file(db)) {
      EXPECT_EQ(ReadFile(db), before);
    }
  }
}

TEST(ContentIndexTest, ReadOnlyFileCanBeReadButNotWritten) {
  TempDir dir;
  const fs::path db = dir / "DUPINDEX.DB";
  {
    ContentIndex index(db);
    ContentIndex::Transaction write(index, Kind::kWrite);
    index.Add(Archive("/files/A.ZIP", {{1, 10}}));
    write.Commit();
  }
  fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (::access(db.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes read-only files (root)";
  ContentIndex index(db);
  EXPECT_TRUE(index.read_only());
  ContentIndex::Transaction read(index, Kind::kRead);
  EXPECT_EQ(Holding(index, {1, 10}).size(), 1u);
  read.Commit();
  EXPECT_THROW(ContentIndex::Transaction(index, Kind::kWrite), IndexError);
}

}  // namespace
