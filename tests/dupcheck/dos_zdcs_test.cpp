// The checker program end to end: real archives from the real archivers, the real LZH adapter,
// a real index (an SQLite file, or a database on a real PostgreSQL server), and the exit codes and
// lines the upload tester acts on.
#include <gtest/gtest.h>

#include <thread>

#include "dosservices/process.h"
#include "dosservices/tool_report.h"
#include "dupcheck_fixture.h"
#include "support/childscript.h"
#include "support/syslog_listener.h"

namespace {

namespace fs = std::filesystem;
using dupcheck_test::Board;
using dupcheck_test::Format;
using dupcheck_test::MakeArchive;
using dupcheck_test::Members;
using dupcheck_test::RunResult;
using dupcheck_test::ScratchDatabase;
using dupcheck_test::ScratchRole;
using dupcheck_test::Store;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::WriteFile;

bool Has(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// IndexedBoard: a board whose file area holds UTIL.ZIP (ten members and a FILE_ID.DIZ), GAMES.ARJ
// (ten others) and README.TXT, indexed.
class IndexedBoard : public Board {
 public:
  explicit IndexedBoard(Store store) : Board(store) {
    MakeArchive(Format::kZip, dupcheck_test::TenMembers(1), *this / "FILES" / "UTIL.ZIP");
    MakeArchive(Format::kArj, dupcheck_test::TenMembers(2), *this / "FILES" / "GAMES.ARJ");
    WriteFile(*this / "FILES" / "README.TXT", dupcheck_test::Content(7, 5000));
    const RunResult indexed = Run({"--index", "C:\\FILES"});
    EXPECT_EQ(indexed.code, 0) << indexed.output;
    EXPECT_TRUE(Has(indexed.output, "Indexed 3 files: 3 indexed (2 archives)")) << indexed.output;
  }
};

class DosZdcsTest : public testing::TestWithParam<Store> {};

INSTANTIATE_TEST_SUITE_P(Stores, DosZdcsTest, testing::Values(Store::kSqlite, Store::kPostgreSQL),
                         dupcheck_test::StoreName);

const std::string kShellStub = "#!/bin/sh\necho unpacking\nexit 0\n";

Members Changed(Members members, int how_many, int seed) {
  for (int i = 1; i <= how_many; ++i) {
    members["PART" + std::to_string(i) + ".TXT"] = dupcheck_test::Content(seed + i, 777);
  }
  return members;
}

TEST_P(DosZdcsTest, CopiesAndRepacksOfIndexedFilesAreFound) {
  IndexedBoard board(GetParam());
  const Members util = dupcheck_test::TenMembers(1);
  Members other_diz = util;
  other_diz["FILE_ID.DIZ"] = "Another board's description\n";
  Members with_ad = util;
  with_ad["ADVERT.TXT"] = "Call the Other Board!\n";
  Members half;
  for (int i = 1; i <= 5; ++i)
    half["PART" + std::to_string(i) + ".TXT"] = util.at("PART" + std::to_string(i) + ".TXT");

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    int code;
    const char* line;
  };
  const Case cases[] = {
      {"COPY.ZIP", [&](const fs::path& p) { fs::copy_file(board / "FILES" / "UTIL.ZIP", p); }, 3,
       "100% duplicate: all 10 members are in C:\\FILES\\UTIL.ZIP."},
      {"REPACK.ARJ", [&](const fs::path& p) { MakeArchive(Format::kArj, util, p); }, 3,
       "100% duplicate: all 10 members"},
      {"REPACK.LZH", [&](const fs::path& p) { MakeArchive(Format::kLzh2, util, p); }, 3,
       "100% duplicate: all 10 members"},
      {"LEVEL0.LZH", [&](const fs::path& p) { MakeArchive(Format::kLzh0, util, p); }, 3,
       "100% duplicate"},
      {"OTHERDIZ.ZIP", [&](const fs::path& p) { MakeArchive(Format::kZip, other_diz, p, {"-9"}); },
       3, "100% duplicate"},
      {"HALF.ZIP", [&](const fs::path& p) { MakeArchive(Format::kZip, half, p); }, 3,
       "100% duplicate: all 5 members are in C:\\FILES\\UTIL.ZIP."},
      {"WITHAD.ZIP", [&](const fs::path& p) { MakeArchive(Format::kZip, with_ad, p); }, 2,
       "Many duplicates: 10 of 11 members are in C:\\FILES\\UTIL.ZIP."},
      {"ONEDIFF.ZIP",
       [&](const fs::path& p) { MakeArchive(Format::kZip, Changed(util, 1, 500), p); }, 2,
       "Many duplicates: 9 of 10 members"},
      {"SEVEN.ARJ", [&](const fs::path& p) { MakeArchive(Format::kArj, Changed(util, 7, 600), p); },
       1, "Some duplicates: 3 of 10 members known, most in C:\\FILES\\UTIL.ZIP."},
      {"NEW.ZIP",
       [&](const fs::path& p) { MakeArchive(Format::kZip, dupcheck_test::TenMembers(3), p); }, 0,
       "No duplicates: none of 10 members known."},
      {"README.DOC", [&](const fs::path& p) { fs::copy_file(board / "FILES" / "README.TXT", p); },
       3, "100% duplicate: same file as C:\\FILES\\README.TXT."},
      {"PART3.TXT", [&](const fs::path& p) { WriteFile(p, util.at("PART3.TXT")); }, 1,
       "Some duplicates: the file is inside C:\\FILES\\UTIL.ZIP."},
      {"FRESH.TXT", [&](const fs::path& p) { WriteFile(p, "nothing like it\n"); }, 0,
       "No duplicates found."},
      // Behind a script or any other stub the archive is found as the real tools find it: a ZIP
      // from its end record, an ARJ or LZH archive from its first header.
      {"STUB.ZIP",
       [&](const fs::path& p) {
         WriteFile(p, kShellStub + ReadFile(board / "FILES" / "UTIL.ZIP"));
       },
       3, "100% duplicate: all 10 members are in C:\\FILES\\UTIL.ZIP."},
      {"STUB.ARJ",
       [&](const fs::path& p) {
         WriteFile(p, kShellStub + ReadFile(board / "FILES" / "GAMES.ARJ"));
       },
       3, "100% duplicate: all 10 members are in C:\\FILES\\GAMES.ARJ."},
      {"STUB.LZH",
       [&](const fs::path& p) {
         MakeArchive(Format::kLzh2, util, p);
         WriteFile(p, kShellStub + ReadFile(p));
       },
       3, "100% duplicate: all 10 members are in C:\\FILES\\UTIL.ZIP."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(board / "UPLOAD" / c.name);
    // Without the word UPLOAD nothing is added, so the cases do not see each other.
    const RunResult result = board.Run({std::string("C:\\UPLOAD\\") + c.name});
    EXPECT_EQ(result.code, c.code) << result.output;
    EXPECT_TRUE(Has(result.output, c.line)) << result.output;
  }
  EXPECT_TRUE(board.StagingLeft().empty());  // the LZH staging directories are gone
}

TEST_P(DosZdcsTest, PostedUploadsJoinTheIndexAndTheThresholdIsTheSysops) {
  IndexedBoard board(GetParam());
  MakeArchive(Format::kZip, dupcheck_test::TenMembers(4), board / "UPLOAD" / "FIRST.ZIP");
  RunResult first = board.Run({"C:\\UPLOAD\\FIRST.ZIP", "upload"});
  EXPECT_EQ(first.code, 0) << first.output;
  // Checking the same file where it lies finds nothing new; a second copy elsewhere is caught.
  EXPECT_EQ(board.Run({"C:\\UPLOAD\\FIRST.ZIP", "UPLOAD"}).code, 0);
  MakeArchive(Format::kLzh1, dupcheck_test::TenMembers(4), board / "UPLOAD" / "SECOND.LZH");
  RunResult second = board.Run({"C:\\UPLOAD\\SECOND.LZH", "UPLOAD"});
  EXPECT_EQ(second.code, 3) << second.output;
  EXPECT_TRUE(Has(second.output, "C:\\UPLOAD\\FIRST.ZIP")) << second.output;

  // At 95% a one-in-ten change is only "some duplicates": posted, so added.
  ScopedEnv threshold("SIFT_DUPTHRESHOLD", "95");
  MakeArchive(Format::kZip, Changed(dupcheck_test::TenMembers(1), 1, 800),
              board / "UPLOAD" / "NEAR.ZIP");
  EXPECT_EQ(board.Run({"C:\\UPLOAD\\NEAR.ZIP", "UPLOAD"}).code, 1);
  fs::copy_file(board / "UPLOAD" / "NEAR.ZIP", board / "UPLOAD" / "NEAR2.ZIP");
  EXPECT_EQ(board.Run({"C:\\UPLOAD\\NEAR2.ZIP", "UPLOAD"}).code, 3);
}

TEST_P(DosZdcsTest, IndexingAgainReadsOnlyWhatChangedAndForgetsWhatIsGone) {
  IndexedBoard board(GetParam());
  RunResult again = board.Run({"--INDEX", "C:\\FILES"});
  EXPECT_TRUE(Has(again.output, "3 files: 0 indexed (0 archives), 3 unchanged")) << again.output;

  WriteFile(board / "FILES" / "README.TXT", "rewritten\n");
  fs::remove(board / "FILES" / "GAMES.ARJ");
  WriteFile(board / "FILES" / ".hidden", "staging or the like\n");
  RunResult changed = board.Run({"--index", "C:\\FILES"});
  EXPECT_TRUE(Has(changed.output, "2 files: 1 indexed (0 archives), 1 unchanged, 1 gone"))
      << changed.output;

  RunResult forget = board.Run({"--forget", "C:\\FILES\\UTIL.ZIP"});
  EXPECT_EQ(forget.code, 0);
  EXPECT_TRUE(Has(forget.output, "Forgot 1 file.")) << forget.output;
  fs::copy_file(board / "FILES" / "UTIL.ZIP", board / "UPLOAD" / "UTIL.ZIP");
  EXPECT_EQ(board.Run({"C:\\UPLOAD\\UTIL.ZIP"}).code, 0);
  EXPECT_TRUE(Has(board.Run({"--forget", "C:\\FILES"}).output, "Forgot 1 file."));

  RunResult stats = board.Run({"--stats"});
  EXPECT_EQ(stats.code, 0);
  EXPECT_TRUE(Has(stats.output, "Index " + board.IndexShown() + "\n")) << stats.output;
  EXPECT_TRUE(Has(stats.output, "files: 0 (0 archives")) << stats.output;
}

// Poisoned: a ZIP of other bytes, of the same names and sizes as `release`, whose central
// directory claims the release's CRCs while its local headers tell the truth, so that unzip's
// test (which goes by the local headers) passes it.
void MakePoisoned(const Members& release, const fs::path& archive) {
  Members junk;
  int seed = 900;
  for (const auto& [name, data] : release) junk[name] = dupcheck_test::Content(++seed, data.size());
  MakeArchive(Format::kZip, junk, archive);
  std::string bytes = ReadFile(archive);
  for (std::size_t p = bytes.find(std::string_view("PK\1\2", 4)); p != std::string::npos;
       p = bytes.find(std::string_view("PK\1\2", 4), p + 4)) {
    const std::size_t name_length =
        static_cast<std::uint8_t>(bytes[p + 28]) | (static_cast<std::uint8_t>(bytes[p + 29]) << 8);
    const std::uint32_t crc = dos::Crc32(release.at(bytes.substr(p + 46, name_length)));
    for (int i = 0; i < 4; ++i) bytes[p + 16 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  WriteFile(archive, bytes);
  ASSERT_EQ(testing_support::RunTool(archive.parent_path(), {"unzip", "-tqq", archive.string()}),
            0);
}

TEST_P(DosZdcsTest, AnArchiveWhoseHeadersDisagreeIsNeverIndexed) {
  Board board(GetParam());
  testing_support::SyslogListener log(board / "log.sock");
  ScopedEnv syslog("DOSSYSLOG", log.path().string());
  const Members release = dupcheck_test::TenMembers(5);

  // Indexing the board's files leaves it out, with a line in the system log.
  MakePoisoned(release, board / "FILES" / "EARLY.ZIP");
  const RunResult indexed = board.Run({"--index", "C:\\FILES"});
  EXPECT_EQ(indexed.code, 0) << indexed.output;
  EXPECT_TRUE(Has(indexed.output, "1 archives left out (their headers disagree)"))
      << indexed.output;

  // Checked as an upload, it counts as new and is not added.
  MakePoisoned(release, board / "UPLOAD" / "POISON.ZIP");
  const RunResult poison = board.Run({"C:\\UPLOAD\\POISON.ZIP", "UPLOAD"});
  EXPECT_EQ(poison.code, 0) << poison.output;
  EXPECT_TRUE(Has(poison.output, "not checked, the archive's headers disagree")) << poison.output;

  // The real release that comes later is no duplicate of either; posted, it joins the index.
  MakeArchive(Format::kZip, release, board / "UPLOAD" / "REAL.ZIP");
  const RunResult real = board.Run({"C:\\UPLOAD\\REAL.ZIP", "UPLOAD"});
  EXPECT_EQ(real.code, 0) << real.output;
  EXPECT_TRUE(Has(real.output, "No duplicates: none of 10 members known.")) << real.output;
  fs::copy_file(board / "UPLOAD" / "REAL.ZIP", board / "UPLOAD" / "AGAIN.ZIP");
  EXPECT_EQ(board.Run({"C:\\UPLOAD\\AGAIN.ZIP"}).code, 3);

  std::vector<std::string> lines = log.Lines();
  std::string logged;
  for (const std::string& line : lines) logged += line + "\n";
  EXPECT_TRUE(Has(logged, "dos-zdcs")) << logged;
  EXPECT_TRUE(Has(logged, "not indexed: " + (board / "FILES" / "EARLY.ZIP").string() + ": member "))
      << logged;
  EXPECT_TRUE(Has(logged, "not indexed: " + (board / "UPLOAD" / "POISON.ZIP").string())) << logged;
}

TEST_P(DosZdcsTest, BadInputAnswersFiveWithAReason) {
  IndexedBoard board(GetParam());
  const std::string zip = ReadFile(board / "FILES" / "UTIL.ZIP");
  WriteFile(board / "UPLOAD" / "CUT.ZIP", zip.substr(0, zip.size() - 30));
  MakeArchive(Format::kLzh2, dupcheck_test::TenMembers(1), board / "UPLOAD" / "BIG.LZH");
  WriteFile(board / "SIFT" / "NOTADB.DB", "this is not a database at all, but some text\n");

  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    const char* reason;
  };
  const Case cases[] = {
      {"missing upload",
       {"C:\\UPLOAD\\NONE.ZIP", "UPLOAD"},
       {},
       "upload not found: C:\\UPLOAD\\NONE.ZIP"},
      {"truncated archive", {"C:\\UPLOAD\\CUT.ZIP", "UPLOAD"}, {}, "ZIP end record not found"},
      {"LZH past the size cap",
       {"C:\\UPLOAD\\BIG.LZH", "UPLOAD"},
       {{"SIFT_EXTRACT_LIMIT", "50000"}},
       "more than 50000 bytes"},
      {"index that is no database",
       {"C:\\FILES\\UTIL.ZIP"},
       {{"SIFT_DUPINDEX", (board / "SIFT" / "NOTADB.DB").string()}},
       "is not an index database"},
      {"threshold out of range",
       {"C:\\FILES\\UTIL.ZIP"},
       {{"SIFT_DUPTHRESHOLD", "0"}},
       "SIFT_DUPTHRESHOLD must be a percentage"},
      {"cap that is no number",
       {"C:\\FILES\\UTIL.ZIP"},
       {{"SIFT_EXTRACT_LIMIT", "50M"}},
       "SIFT_EXTRACT_LIMIT=50M is not a whole number above 0"},
      {"no arguments", {}, {}, "no file named"},
      {"a word other than UPLOAD", {"C:\\FILES\\UTIL.ZIP", "DOWNLOAD"}, {}, "the word UPLOAD"},
      {"unknown option", {"--purge"}, {}, "unknown option --purge"},
      {"index of a missing folder", {"--index", "C:\\NOWHERE"}, {}, "directory not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::unique_ptr<ScopedEnv>> env;
    for (const auto& [name, value] : c.env) env.push_back(std::make_unique<ScopedEnv>(name, value));
    const RunResult result = board.Run(c.args);
    EXPECT_EQ(result.code, 5) << result.output;
    EXPECT_TRUE(Has(result.output, "Duplicate check failed: ")) << result.output;
    EXPECT_TRUE(Has(result.output, c.reason)) << result.output;
  }
  EXPECT_EQ(ReadFile(board / "SIFT" / "NOTADB.DB"),
            "this is not a database at all, but some text\n");
  EXPECT_TRUE(board.StagingLeft().empty());
}

// An index that cannot be opened or made still answers 5 (the board posts the upload), and
// standard error names the index's host path and the host's reason, so the sysop hears of it.
TEST(DosZdcsFileTest, IndexThatCannotBeUsedIsNamedOnStandardError) {
  IndexedBoard board(Store::kSqlite);
  fs::create_directories(board / "SIFT" / "ADIR.DB");
  struct Case {
    const char* label;
    fs::path index;
    const char* reason;
  };
  const Case cases[] = {
      {"missing directory", board / "NODIR" / "DUPINDEX.DB", "No such file or directory"},
      {"a directory in its place", board / "SIFT" / "ADIR.DB", "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv index("SIFT_DUPINDEX", c.index.string());
    const fs::path err = board / "err.txt";
    dos::HostRunOptions options;
    options.working_directory = board.path();
    options.stdout_path = board / "out.txt";
    const std::string command = "exec '" + testing_support::BinPath("dos-zdcs").string() +
                                "' 'C:\\FILES\\UTIL.ZIP' UPLOAD 2>'" + err.string() + "'";
    EXPECT_EQ(dos::RunHostProgram({"sh", "-c", command}, options), 5);
    EXPECT_TRUE(ReadFile(board / "out.txt").starts_with("Duplicate check failed: "));
    const std::string said = ReadFile(err);
    EXPECT_TRUE(
        said.starts_with("dos-zdcs: duplicate index " + c.index.string() + " cannot be used: "))
        << said;
    EXPECT_TRUE(Has(said, c.reason)) << said;
    EXPECT_TRUE(Has(said, "set SIFT_DUPINDEX")) << said;
  }
  EXPECT_FALSE(fs::exists(board / "NODIR"));
}

// The tool report that sift names in SIFT_TOOL_REPORT: the known file a refused upload matched,
// and why a check could not be done (the exit code stays 5, which the board posts).
TEST_P(DosZdcsTest, ToolReportNamesTheDuplicateOrTheFault) {
  // Made first: the board's own temporary directory lies on its drive C:.
  testing_support::TempDir elsewhere;
  IndexedBoard board(GetParam());
  const fs::path report = board / "report.txt";
  ScopedEnv report_variable("SIFT_TOOL_REPORT", report.string());
  auto run = [&](const std::vector<std::string>& args) {
    WriteFile(report, "");
    const RunResult result = board.Run(args);
    return std::make_pair(result, ReadFile(report));
  };
  fs::copy_file(board / "FILES" / "UTIL.ZIP", board / "UPLOAD" / "COPY.ZIP");
  Members with_ad = dupcheck_test::TenMembers(1);
  with_ad["ADVERT.TXT"] = "Call the Other Board!\n";
  MakeArchive(Format::kZip, with_ad, board / "UPLOAD" / "WITHAD.ZIP");
  MakeArchive(Format::kZip, dupcheck_test::TenMembers(9), board / "UPLOAD" / "NEW.ZIP");

  auto [full, full_report] = run({"C:\\UPLOAD\\COPY.ZIP", "UPLOAD"});
  EXPECT_EQ(full.code, 3) << full.output;
  EXPECT_EQ(full_report, "duplicate: C:\\FILES\\UTIL.ZIP\n");
  auto [partial, partial_report] = run({"C:\\UPLOAD\\WITHAD.ZIP", "UPLOAD"});
  EXPECT_EQ(partial.code, 2) << partial.output;
  EXPECT_EQ(partial_report, "duplicate: C:\\FILES\\UTIL.ZIP\n");
  auto [posted, posted_report] = run({"C:\\UPLOAD\\NEW.ZIP", "UPLOAD"});
  EXPECT_EQ(posted.code, 0) << posted.output;
  EXPECT_EQ(posted_report, "");

  // An index that cannot be made: its host path and the system's reason.
  {
    const fs::path missing = board / "NODIR" / "X.DB";
    ScopedEnv index("SIFT_DUPINDEX", missing.string());
    auto [failed, failed_report] = run({"C:\\UPLOAD\\NEW.ZIP", "UPLOAD"});
    EXPECT_EQ(failed.code, 5) << failed.output;
    const dos::ToolReport parsed = dos::ParseToolReport(failed_report);
    ASSERT_EQ(parsed.faults.size(), 1u) << failed_report;
    EXPECT_EQ(parsed.faults[0].rfind("dos-zdcs: index " + missing.string(), 0), 0u)
        << parsed.faults[0];
    EXPECT_TRUE(Has(parsed.faults[0], "No such file or directory")) << parsed.faults[0];
    EXPECT_TRUE(parsed.duplicates.empty());
  }
  // A missing upload and a bad setting are faults too.
  auto [missing, missing_report] = run({"C:\\UPLOAD\\NONE.ZIP", "UPLOAD"});
  EXPECT_EQ(missing.code, 5);
  EXPECT_TRUE(
      Has(missing_report, "fault: dos-zdcs: upload not found: C:\\UPLOAD\\NONE.ZIP (host path " +
                              (board / "UPLOAD" / "NONE.ZIP").string()))
      << missing_report;
  {
    ScopedEnv threshold("SIFT_DUPTHRESHOLD", "0");
    auto [bad, bad_report] = run({"C:\\UPLOAD\\NEW.ZIP"});
    EXPECT_EQ(bad.code, 5);
    EXPECT_TRUE(Has(bad_report, "fault: dos-zdcs: SIFT_DUPTHRESHOLD must be a percentage"))
        << bad_report;
  }

  // A known file that no drive maps is named by its host path.
  WriteFile(elsewhere / "ONLY.TXT", "a file no drive of the board maps\n");
  {
    ScopedEnv drives("DOSDRIVES", "C=" + board.path().string() + ";D=" + elsewhere.path().string());
    ASSERT_EQ(board.Run({"--index", "D:\\"}).code, 0);
  }
  WriteFile(board / "UPLOAD" / "SAME.TXT", "a file no drive of the board maps\n");
  auto [same, same_report] = run({"C:\\UPLOAD\\SAME.TXT", "UPLOAD"});
  EXPECT_EQ(same.code, 3) << same.output;
  EXPECT_EQ(same_report, "duplicate: " + (elsewhere / "ONLY.TXT").string() + "\n");
}

TEST_P(DosZdcsTest, NamesWithControlCharactersReachTheScreenAsBlanks) {
  Board board(GetParam());
  const std::string name = "EVIL\x1b[2J\x07.TXT";
  WriteFile(board / "FILES" / name, "a known file\n");
  ASSERT_EQ(board.Run({"--index", "C:\\FILES"}).code, 0);
  WriteFile(board / "UPLOAD" / "X.TXT", "a known file\n");
  const RunResult result = board.Run({"C:\\UPLOAD\\X.TXT", "UPLOAD"});
  EXPECT_EQ(result.code, 3);
  EXPECT_TRUE(Has(result.output, "same file as C:\\FILES\\EVIL [2J .TXT.")) << result.output;
}

TEST_P(DosZdcsTest, EightCheckersAtOnceOnAFreshIndexAllAnswerAndLoseNothing) {
  Board board(GetParam());
  // Four different new uploads, and four copies of one more: exactly one copy is posted first
  // and the three others must see it, whichever runs first.
  std::vector<std::string> uploads;
  for (int i = 0; i < 4; ++i) {
    const std::string name = "NEW" + std::to_string(i) + ".ZIP";
    MakeArchive(Format::kZip, dupcheck_test::TenMembers(10 + i), board / "UPLOAD" / name);
    uploads.push_back(name);
  }
  MakeArchive(Format::kArj, dupcheck_test::TenMembers(20), board / "UPLOAD" / "SAME0.ARJ");
  for (int i = 1; i < 4; ++i) {
    const std::string name = "SAME" + std::to_string(i) + ".ARJ";
    fs::copy_file(board / "UPLOAD" / "SAME0.ARJ", board / "UPLOAD" / name);
  }
  for (int i = 0; i < 4; ++i) uploads.push_back("SAME" + std::to_string(i) + ".ARJ");

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    board.ResetIndex();  // the eight make it together
    std::vector<RunResult> results(uploads.size());
    std::vector<std::thread> checkers;
    for (std::size_t i = 0; i < uploads.size(); ++i) {
      checkers.emplace_back([&, i] {
        results[i] = board.Run({"C:\\UPLOAD\\" + uploads[i], "UPLOAD"});
      });
    }
    for (std::thread& t : checkers) t.join();
    int posted_copies = 0;
    for (std::size_t i = 0; i < uploads.size(); ++i) {
      SCOPED_TRACE(uploads[i]);
      if (i < 4) {
        EXPECT_EQ(results[i].code, 0) << results[i].output;
      } else {
        EXPECT_TRUE(results[i].code == 0 || results[i].code == 3) << results[i].output;
        posted_copies += results[i].code == 0;
      }
    }
    EXPECT_EQ(posted_copies, 1);
    const RunResult stats = board.Run({"--stats"});
    EXPECT_TRUE(Has(stats.output, "files: 5 (5 archives")) << stats.output;
    EXPECT_TRUE(Has(stats.output, "archive members: 50")) << stats.output;
  }
}

// A server that cannot be used answers 5 as a file does: the answer line, standard error and the
// tool report name the index by its URI with the password hidden, and give the server's reason.
// The password shows nowhere, as written or decoded, whether the login works or not.
TEST(DosZdcsPostgreSQLTest, ServerThatCannotBeUsedIsNamedWithoutItsPassword) {
  const std::string encoded = "Pa55%3Aw%40rd%2F1";  // "Pa55:w@rd/1"; every variant holds "Pa55"
  ScratchRole role("Pa55:w@rd/1");
  ScratchDatabase db;  // an index, made by the superuser, that the role may use
  dupcheck::OpenContentIndex(dupcheck::IndexAddress::Server(db.Uri()));
  db.Admin().Exec("GRANT SELECT ON dupindex_layout TO " + role.name() +
                  "; GRANT SELECT, INSERT, DELETE ON files, members TO " + role.name());
  ScratchDatabase empty;  // no tables, and the role may not make them
  Board board;
  WriteFile(board / "UPLOAD" / "NEW.TXT", "nothing like it\n");
  const dupcheck_test::PgServer& server = db.server();
  const std::string at = "?host=" + server.host + "&port=" + server.port;
  const std::string user = "postgresql://" + role.name();
  struct Case {
    const char* label;
    std::string uri;
    std::string shown;
    std::string reason;  // "" when the check works
  };
  const Case cases[] = {
      {"right password in the user part", user + ":" + encoded + "@/" + db.name() + at,
       user + ":***@/" + db.name() + at, ""},
      {"right password as a parameter", user + "@/" + db.name() + at + "&password=" + encoded,
       user + "@/" + db.name() + at + "&password=***", ""},
      {"wrong password", user + ":" + encoded + "x@/" + db.name() + at,
       user + ":***@/" + db.name() + at, "password authentication failed"},
      {"no server at the socket",
       user + ":" + encoded + "@/" + db.name() + "?host=" + (board / "NOSERVER").string(),
       user + ":***@/" + db.name() + "?host=" + (board / "NOSERVER").string(),
       "cannot be connected to"},
      {"a database that does not exist", user + ":" + encoded + "@/nosuchdb" + at,
       user + ":***@/nosuchdb" + at, "database \"nosuchdb\" does not exist"},
      {"a role that may not make the tables", user + ":" + encoded + "@/" + empty.name() + at,
       user + ":***@/" + empty.name() + at, "may not be accessed"},
      {"a bad escape in the password", user + ":Pa55%zz@/" + db.name() + at,
       user + ":***@/" + db.name() + at, "cannot be connected to"},
  };
  const fs::path report = board / "report.txt";
  ScopedEnv report_variable("SIFT_TOOL_REPORT", report.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv index("SIFT_DUPINDEX", c.uri);
    WriteFile(report, "");
    const RunResult check = board.Run({"C:\\UPLOAD\\NEW.TXT", "UPLOAD"});
    const RunResult stats = board.Run({"--stats"});
    const std::string reported = ReadFile(report);
    for (const std::string& said : {check.output, stats.output, reported}) {
      EXPECT_FALSE(Has(said, "Pa55")) << said;
    }
    if (c.reason.empty()) {
      EXPECT_EQ(check.code, 0) << check.output;
      EXPECT_TRUE(Has(stats.output, "Index " + c.shown + "\n")) << stats.output;
      EXPECT_EQ(reported, "");
      continue;
    }
    EXPECT_EQ(check.code, 5) << check.output;
    EXPECT_EQ(stats.code, 5) << stats.output;
    EXPECT_TRUE(Has(check.output, "Duplicate check failed: index " + c.shown + " "))
        << check.output;
    EXPECT_TRUE(Has(check.output, c.reason)) << check.output;
    EXPECT_TRUE(Has(check.output, "dos-zdcs: duplicate index " + c.shown + " cannot be used: "))
        << check.output;
    EXPECT_TRUE(Has(check.output, "; check the server and the role that SIFT_DUPINDEX names"))
        << check.output;
    EXPECT_TRUE(Has(reported, "fault: dos-zdcs: index " + c.shown + " ")) << reported;
  }
}

// A role that may only read the index checks uploads but adds none: a new upload that would be
// posted answers 5 (posted unrecorded otherwise), a duplicate is still refused, --index is refused
// and --stats says read-only; as with an SQLite file the board's user may not write.
TEST(DosZdcsPostgreSQLTest, RoleThatMayOnlyReadChecksButAddsNothing) {
  ScratchRole reader;
  IndexedBoard board(Store::kPostgreSQL);
  ScratchDatabase& db = board.IndexDatabase();
  db.Admin().Exec("GRANT SELECT ON files, members, dupindex_layout TO " + reader.name());
  ScopedEnv index("SIFT_DUPINDEX", db.Uri(reader.name()));
  fs::copy_file(board / "FILES" / "UTIL.ZIP", board / "UPLOAD" / "COPY.ZIP");
  WriteFile(board / "UPLOAD" / "NEW.TXT", "nothing like it\n");

  const RunResult copy = board.Run({"C:\\UPLOAD\\COPY.ZIP", "UPLOAD"});
  EXPECT_EQ(copy.code, 3) << copy.output;
  const RunResult looked = board.Run({"C:\\UPLOAD\\NEW.TXT"});
  EXPECT_EQ(looked.code, 0) << looked.output;
  const RunResult added = board.Run({"C:\\UPLOAD\\NEW.TXT", "UPLOAD"});
  EXPECT_EQ(added.code, 5) << added.output;
  EXPECT_TRUE(Has(added.output, "is read-only, upload not added")) << added.output;
  const RunResult indexed = board.Run({"--index", "C:\\UPLOAD"});
  EXPECT_EQ(indexed.code, 5) << indexed.output;
  EXPECT_TRUE(Has(indexed.output, "is read-only")) << indexed.output;
  const RunResult stats = board.Run({"--stats"});
  EXPECT_TRUE(Has(stats.output, "(read-only)")) << stats.output;
  EXPECT_TRUE(Has(stats.output, "files: 3 (2 archives")) << stats.output;
}

}  // namespace

namespace {

// When the LZH unpacker cannot do its job (here it is killed), the check could not be done for a
// reason of the machine's: the checker gives the unpacker's fault code, which holds the upload for
// the sysop, never 5 (posted unchecked), and its fault line says why.
TEST(DosZdcsFaults, AnUnpackerThatDiesHoldsTheUploadInsteadOfPostingIt) {
  Board board;
  const fs::path bin = board / "BIN";
  fs::create_directories(bin);
  // The checker runs the dos-lha beside it: here one that is killed as it starts.
  fs::copy_file(testing_support::BinPath("dos-zdcs"), bin / "dos-zdcs");
  testing_support::WriteScript(bin / "dos-lha", "kill -9 $$");
  MakeArchive(Format::kLzh1, dupcheck_test::TenMembers(3), board / "UPLOAD" / "NEW.LZH");
  // Made empty before each tool run, as sift does.
  const fs::path report = board / "REPORT.TXT";
  WriteFile(report, "");
  ScopedEnv report_to(std::string(dos::kToolReportVariable), report.string());
  const testing_support::CaughtRun run = testing_support::RunCatching(
      board.path(), {(bin / "dos-zdcs").string(), "C:\\UPLOAD\\NEW.LZH", "UPLOAD"}, board / ".out");
  EXPECT_EQ(run.exit_code, dos::kFaultKilled) << run.output;
  EXPECT_TRUE(dos::IsToolFault(run.exit_code));
  EXPECT_TRUE(Has(ReadFile(report),
                  "fault: dos-zdcs: the LZH unpacker failed (dos-lha exit code "
                  "255: the tool was killed"))
      << ReadFile(report);
  EXPECT_TRUE(board.StagingLeft().empty());
  // Nothing was indexed: the same upload with a working unpacker is new.
  EXPECT_EQ(board.Run({"C:\\UPLOAD\\NEW.LZH"}).code, 0);
}

}  // namespace
