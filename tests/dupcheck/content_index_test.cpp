// The content index on both stores: a real SQLite database file, and a real PostgreSQL server.
#include "dupcheck/content_index.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dosservices/tool_report.h"
#include "dupcheck/libpq_calls.h"
#include "dupcheck/postgres_db.h"
#include "dupcheck/sqlite_db.h"
#include "index_stores.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using dupcheck::ContentIndex;
using dupcheck::ContentKey;
using dupcheck::FileRecord;
using dupcheck::IndexError;
using dupcheck_test::PgAdmin;
using dupcheck_test::ScratchDatabase;
using dupcheck_test::ScratchRole;
using dupcheck_test::Store;
using dupcheck_test::TestIndex;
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

bool Has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

class ContentIndexTest : public testing::TestWithParam<Store> {
 protected:
  TempDir dir_;
  TestIndex store_{GetParam(), dir_ / "DUPINDEX.DB"};
};

INSTANTIATE_TEST_SUITE_P(Stores, ContentIndexTest,
                         testing::Values(Store::kSqlite, Store::kPostgreSQL),
                         dupcheck_test::StoreName);

TEST_P(ContentIndexTest, AddFindReplaceAndRemove) {
  std::int64_t first = 0;
  {
    std::unique_ptr<ContentIndex> index = store_.Open();
    ContentIndex::Transaction write(*index, Kind::kWrite);
    first = index->Add(Archive("/files/A.ZIP", {{1, 10}, {2, 20}}));
    FileRecord plain;
    plain.path = "/files/README.TXT";
    plain.name = "README.TXT";
    plain.content.size = 20;
    plain.content.crc32 = 2;
    index->Add(plain);
    write.Commit();
  }
  // The rows survive a new connection.
  std::unique_ptr<ContentIndex> index = store_.Open();
  ContentIndex::Transaction write(*index, Kind::kWrite);
  EXPECT_EQ(Holding(*index, {1, 10}), std::vector<std::int64_t>{first});
  EXPECT_EQ(index->FindWholeFile({2, 20}, 0).has_value(), true);
  EXPECT_EQ(index->FindWholeFile({2, 20}, *index->FindWholeFile({2, 20}, 0)), std::nullopt);
  EXPECT_TRUE(Holding(*index, {1, 11}).empty());  // the size is part of the identity
  const std::optional<dupcheck::KnownFile> readme = index->FindByPath("/files/README.TXT");
  ASSERT_TRUE(readme);
  EXPECT_EQ(readme->crc32, 2u);
  EXPECT_EQ(readme->size, 20u);
  EXPECT_EQ(index->FindById(readme->id)->path, "/files/README.TXT");
  // A CRC-32 with the top bit set is stored and found as the same unsigned number.
  FileRecord high = Archive("/files/HIGH.ZIP", {{0xFFFFFFFFu, 5}});
  high.content.crc32 = 0xDEADBEEFu;
  high.content.size = 0xFFFFFFFFFFull;
  const std::int64_t high_id = index->Add(high);
  EXPECT_EQ(Holding(*index, {0xFFFFFFFFu, 5}), std::vector<std::int64_t>{high_id});
  EXPECT_EQ(index->FindWholeFile({0xDEADBEEFu, 0xFFFFFFFFFFull}, 0), high_id);
  EXPECT_EQ(index->FindById(high_id)->crc32, 0xDEADBEEFu);

  // The same path again replaces the row and its members.
  const std::int64_t second = index->Add(Archive("/files/A.ZIP", {{3, 30}}));
  EXPECT_TRUE(Holding(*index, {1, 10}).empty());
  EXPECT_EQ(Holding(*index, {3, 30}), std::vector<std::int64_t>{second});
  EXPECT_EQ(index->FindByPath("/files/A.ZIP")->member_count, 1);
  index->Remove(second);
  EXPECT_FALSE(index->FindByPath("/files/A.ZIP"));
  EXPECT_TRUE(Holding(*index, {3, 30}).empty());
  write.Commit();
}

// Host names are bytes: CP437 names from DOS uploads, 0xFF, bytes that are no UTF-8. A folder's
// files are those below it in byte order, whatever the store.
TEST_P(ContentIndexTest, FilesUnderADirectoryAreNotThoseOfItsNamesakes) {
  std::unique_ptr<ContentIndex> index = store_.Open();
  ContentIndex::Transaction write(*index, Kind::kWrite);
  for (const char* path : {"/f/a/X.ZIP", "/f/a/sub/Y.ZIP", "/f/a2/Z.ZIP", "/f/a.zip", "/f/b/W.ZIP",
                           "/f/a/\x8E\x99RE.ZIP", "/f/a/\xFF.ZIP", "/f/a\xFF/V.ZIP"})
    index->Add(Archive(path, {{1, 1}}));
  std::vector<std::string> under;
  for (const dupcheck::KnownFile& f : index->FilesUnder("/f/a")) under.push_back(f.path);
  EXPECT_EQ(under, (std::vector<std::string>{"/f/a/X.ZIP", "/f/a/sub/Y.ZIP", "/f/a/\x8E\x99RE.ZIP",
                                             "/f/a/\xFF.ZIP"}));
  EXPECT_EQ(index->FilesUnder("/f/a/").size(), 4u);
  EXPECT_EQ(index->FindByPath("/f/a/\x8E\x99RE.ZIP")->name, "\x8E\x99RE.ZIP");
  write.Commit();
}

// One writer at a time; a reader never waits for it. A writer that waits longer than the busy
// timeout fails with a reason instead of hanging, and what a writer committed is what the next
// one sees.
TEST_P(ContentIndexTest, WritersTakeTurnsAndReadersDoNotWait) {
  std::unique_ptr<ContentIndex> first = store_.Open();
  std::unique_ptr<ContentIndex> second = store_.Open(200);
  {
    ContentIndex::Transaction write(*first, Kind::kWrite);
    first->Add(Archive("/files/A.ZIP", {{1, 10}}));
    {
      ContentIndex::Transaction read(*second, Kind::kRead);
      EXPECT_TRUE(Holding(*second, {1, 10}).empty());  // not committed yet
      read.Commit();
    }
    try {
      ContentIndex::Transaction other(*second, Kind::kWrite);
      ADD_FAILURE() << "a second writer got in";
    } catch (const IndexError& error) {
      EXPECT_TRUE(Has(error.what(), "stayed busy")) << error.what();
    }
    write.Commit();
  }
  ContentIndex::Transaction write(*second, Kind::kWrite);
  EXPECT_EQ(Holding(*second, {1, 10}).size(), 1u);
  second->Add(Archive("/files/B.ZIP", {{1, 10}}));
  write.Commit();
  ContentIndex::Transaction read(*first, Kind::kRead);
  EXPECT_EQ(Holding(*first, {1, 10}).size(), 2u);
  read.Commit();
}

TEST_P(ContentIndexTest, RolledBackWritesLeaveNoTrace) {
  std::unique_ptr<ContentIndex> index = store_.Open();
  {
    ContentIndex::Transaction write(*index, Kind::kWrite);
    index->Add(Archive("/files/A.ZIP", {{1, 10}}));
  }
  ContentIndex::Transaction read(*index, Kind::kRead);
  EXPECT_FALSE(index->FindByPath("/files/A.ZIP"));
  EXPECT_TRUE(Holding(*index, {1, 10}).empty());
  const dupcheck::IndexStats stats = index->Stats();
  EXPECT_EQ(stats.files, 0);
  EXPECT_EQ(stats.member_rows, 0);
  EXPECT_GT(stats.bytes, 0);
  read.Commit();
}

TEST(SqliteIndexTest, IndexFileIsInWalMode) {
  TempDir dir;
  const fs::path db = dir / "DUPINDEX.DB";
  { dupcheck::OpenContentIndex(dupcheck::IndexAddress::File(db)); }
  dupcheck::Database raw(db, 1000);
  dupcheck::Statement mode(raw, "PRAGMA journal_mode");
  ASSERT_TRUE(mode.Step());
  EXPECT_EQ(mode.Text(0), "wal");
}

// The PostgreSQL client (and all it links) is loaded only for a server index: a check on the
// SQLite file, every run of the upload tester on most boards, does not pay for its relocation.
// In a child process, so that a server test run before in this one cannot have loaded it.
TEST(PostgreSQLIndexTest, TheClientIsLoadedOnlyForAServerIndex) {
  TempDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      std::unique_ptr<ContentIndex> index =
          dupcheck::OpenContentIndex(dupcheck::IndexAddress::File(dir / "DUPINDEX.DB"));
      ContentIndex::Transaction write(*index, Kind::kWrite);
      index->Add(Archive("/up/A.ZIP", {{0x1234, 10}}));
      write.Commit();
      Holding(*index, {0x1234, 10});
    }
    _exit(dlopen(dupcheck::kLibPqName, RTLD_LAZY | RTLD_NOLOAD) == nullptr ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the client library was loaded";

  TestIndex server(Store::kPostgreSQL, dir / "UNUSED.DB");
  { server.Open(); }
  EXPECT_NE(dlopen(dupcheck::kLibPqName, RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

// Without the client library a server index cannot be reached through no fault of its own: the
// error carries the fault code of a missing tool, which holds the upload instead of posting it.
TEST(PostgreSQLIndexTest, AMissingClientLibraryIsAToolFault) {
  try {
    dupcheck::PgConnection("postgresql://bbs:secret@db/sift", "postgresql://bbs:***@db/sift", 1000,
                           "libno-such-client.so.99");
    FAIL() << "connected without a client library";
  } catch (const IndexError& error) {
    EXPECT_EQ(error.tool_fault(), dos::kFaultToolMissing);
    const std::string text = error.what();
    EXPECT_TRUE(Has(text, "cannot be connected to (load the PostgreSQL client library: ")) << text;
    EXPECT_TRUE(Has(text, "libno-such-client.so.99")) << text;
    EXPECT_FALSE(Has(text, "secret")) << text;
  }
}

// In a directory shared by a group (mode 2775) the index is group-writable whatever the umask,
// so that every board user in the group can add uploads; others still may not write it.
TEST(SqliteIndexTest, NewIndexIsWritableByTheGroupOfASharedDirectory) {
  TempDir dir;
  fs::create_directory(dir / "lib");
  fs::permissions(dir / "lib", fs::perms::owner_all | fs::perms::group_all |
                                   fs::perms::others_read | fs::perms::others_exec |
                                   fs::perms::set_gid);
  { dupcheck::OpenContentIndex(dupcheck::IndexAddress::File(dir / "lib" / "DUPINDEX.DB")); }
  const fs::perms made = fs::status(dir / "lib" / "DUPINDEX.DB").permissions();
  EXPECT_NE(made & fs::perms::group_write, fs::perms::none);
  EXPECT_NE(made & fs::perms::group_read, fs::perms::none);
  EXPECT_EQ(made & fs::perms::others_write, fs::perms::none);
}

TEST(SqliteIndexTest, FilesThatAreNoIndexAreRefusedAndLeftAlone) {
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
      dupcheck::OpenContentIndex(dupcheck::IndexAddress::File(db));
      ADD_FAILURE() << "opened";
    } catch (const IndexError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
    if (fs::is_regular_file(db)) {
      EXPECT_EQ(ReadFile(db), before);
    }
  }
}

TEST(SqliteIndexTest, ReadOnlyFileCanBeReadButNotWritten) {
  TempDir dir;
  const fs::path db = dir / "DUPINDEX.DB";
  {
    std::unique_ptr<ContentIndex> index =
        dupcheck::OpenContentIndex(dupcheck::IndexAddress::File(db));
    ContentIndex::Transaction write(*index, Kind::kWrite);
    index->Add(Archive("/files/A.ZIP", {{1, 10}}));
    write.Commit();
  }
  fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (::access(db.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes read-only files (root)";
  std::unique_ptr<ContentIndex> index =
      dupcheck::OpenContentIndex(dupcheck::IndexAddress::File(db));
  EXPECT_TRUE(index->read_only());
  ContentIndex::Transaction read(*index, Kind::kRead);
  EXPECT_EQ(Holding(*index, {1, 10}).size(), 1u);
  read.Commit();
  EXPECT_THROW(ContentIndex::Transaction(*index, Kind::kWrite), IndexError);
}

// The tables of the public schema, with their kinds, and every row of a table named files: what a
// refused open must leave as it found it.
std::string SchemaPicture(PgAdmin& admin) {
  std::string picture = admin.Text(
      "SELECT string_agg(relname::text || ':' || relkind::text, ',' ORDER BY relname) FROM "
      "pg_class "
      "WHERE relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = 'public')");
  if (Has(picture, "files:r"))
    picture += " | " + admin.Text("SELECT string_agg(f::text, ',') FROM files f");
  if (Has(picture, "dupindex_layout:r")) {
    picture += " | " + admin.Text("SELECT string_agg(v::text, ',') FROM dupindex_layout v");
  }
  return picture;
}

TEST(PostgreSQLIndexTest, AnotherProgramsSchemaOrANewerLayoutIsRefusedAndLeftAlone) {
  struct Case {
    const char* label;
    std::function<void(ScratchDatabase&)> make;
    const char* reason;
  };
  const auto make_index = [](ScratchDatabase& db) {
    dupcheck::OpenContentIndex(dupcheck::IndexAddress::Server(db.Uri()));
  };
  const Case cases[] = {
      {"another program's files table",
       [](ScratchDatabase& db) {
         db.Admin().Exec(
             "CREATE TABLE files(id integer, owner text); "
             "INSERT INTO files VALUES (1, 'mail')");
       },
       "another program's database"},
      {"another program's members table",
       [](ScratchDatabase& db) { db.Admin().Exec("CREATE TABLE members(id integer)"); },
       "another program's database"},
      {"a layout table without a version",
       [](ScratchDatabase& db) {
         db.Admin().Exec("CREATE TABLE dupindex_layout(version integer NOT NULL)");
       },
       "another program's database"},
      {"a newer layout",
       [&](ScratchDatabase& db) {
         make_index(db);
         db.Admin().Exec("UPDATE dupindex_layout SET version = 99");
       },
       "newer version"},
      {"no schema to make the tables in",
       [](ScratchDatabase& db) { db.Admin().Exec("DROP SCHEMA public"); }, "has no schema"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDatabase db;
    c.make(db);
    PgAdmin admin = db.Admin();
    const std::string before = SchemaPicture(admin);
    try {
      dupcheck::OpenContentIndex(dupcheck::IndexAddress::Server(db.Uri()));
      ADD_FAILURE() << "opened";
    } catch (const IndexError& error) {
      EXPECT_TRUE(Has(error.what(), c.reason)) << error.what();
      EXPECT_TRUE(Has(error.what(), "index " + db.Uri() + " ")) << error.what();
    }
    EXPECT_EQ(SchemaPicture(admin), before);
  }
}

// What a role may do decides what the index lets it do: the role that owns its database makes the
// tables on first use; one that may only change rows works once they are made; one that may only
// read checks without adding; one that may do nothing is told so.
TEST(PostgreSQLIndexTest, TheRolesRightsDecideWhatItMayDo) {
  struct Case {
    const char* label;
    bool owns_database;
    const char* grants;   // given after the superuser made the tables; "" leaves them unmade
    const char* refused;  // the reason when it cannot open the index, or "" when it can
    bool read_only;
  };
  const Case cases[] = {
      {"owner of its database", true, "", "", false},
      {"rows only", false,
       "GRANT SELECT ON dupindex_layout TO {role}; "
       "GRANT SELECT, INSERT, DELETE ON files, members TO {role}",
       "", false},
      {"reading only", false, "GRANT SELECT ON files, members, dupindex_layout TO {role}", "",
       true},
      {"no right to make the tables", false, "", "may not be accessed", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchRole role;  // dropped after the database it owns or has rights in
    ScratchDatabase db;
    PgAdmin admin = db.Admin();
    // As the documented set-up: createdb --owner. The owner of a database may create in its
    // public schema (which belongs to pg_database_owner).
    if (c.owns_database) admin.Exec("ALTER DATABASE " + db.name() + " OWNER TO " + role.name());
    if (*c.grants) {
      dupcheck::OpenContentIndex(dupcheck::IndexAddress::Server(db.Uri()));
      std::string grants = c.grants;
      for (std::size_t at = grants.find("{role}"); at != std::string::npos;
           at = grants.find("{role}")) {
        grants.replace(at, 6, role.name());
      }
      admin.Exec(grants);
    }
    const dupcheck::IndexAddress as_role = dupcheck::IndexAddress::Server(db.Uri(role.name()));
    if (*c.refused) {
      try {
        dupcheck::OpenContentIndex(as_role);
        ADD_FAILURE() << "opened";
      } catch (const IndexError& error) {
        EXPECT_TRUE(Has(error.what(), c.refused)) << error.what();
      }
      continue;
    }
    std::unique_ptr<ContentIndex> index = dupcheck::OpenContentIndex(as_role);
    EXPECT_EQ(index->read_only(), c.read_only);
    if (c.read_only) {
      EXPECT_THROW(ContentIndex::Transaction(*index, Kind::kWrite), IndexError);
    } else {
      ContentIndex::Transaction write(*index, Kind::kWrite);
      index->Add(Archive("/files/A.ZIP", {{1, 10}}));
      index->Remove(index->Add(Archive("/files/B.ZIP", {{2, 20}})));
      write.Commit();
    }
    ContentIndex::Transaction read(*index, Kind::kRead);
    EXPECT_EQ(Holding(*index, {1, 10}).size(), c.read_only ? 0u : 1u);
    EXPECT_TRUE(Holding(*index, {2, 20}).empty());
    read.Commit();
  }
}

}  // namespace
