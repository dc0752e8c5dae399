// An empty base made by msgscan --create: its bytes, a posting into it, and what it never
// overwrites.
#include "msgbase/create_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "dosservices/doserror.h"
#include "dosservices/process.h"
#include "msgbase/base_check.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BinPath;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// Each test gets a fresh temporary directory mapped as drive C through DOSDRIVES, with the console
// set to raw. Members initialise in declaration order, so dir_ exists before drives_ reads its
// path.
class CreateBaseTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + dir_.path().string()};
  ScopedEnv console_{"DOSCONSOLE", "raw"};

  // Run: a program with its standard output (and error) caught.
  testing_support::CaughtRun Run(const std::vector<std::string>& argv) {
    // The program runs with the temporary directory as its working directory, and its output is
    // caught through out.txt there.
    return testing_support::RunCatching(dir_.path(), argv, dir_ / "out.txt");
  }
};

TEST_F(CreateBaseTest, MakesRecordOneAndAnEmptyIndex) {
  ASSERT_TRUE(msgbase::CreateBase("C:\\Main").ok());
  // Numbers 0, 0, 0 (MBF zero is four zero bytes), four zero bytes, blanks: no LOCKED mark.
  EXPECT_EQ(ReadFile(dir_ / "Main"), std::string(16, '\0') + std::string(112, ' '));
  // The library's own empty record must equal the bytes on disk, so creation and every other user
  // of EmptyBaseRecord agree on one layout.
  EXPECT_EQ(msgbase::EmptyBaseRecord(), ReadFile(dir_ / "Main"));
  ASSERT_TRUE(fs::exists(dir_ / "Main.NDX"));
  EXPECT_EQ(fs::file_size(dir_ / "Main.NDX"), 0u);
  // The base is created as Main and checked as MAIN, so the drive-path lookup must match the name
  // without regard to case.
  const msgbase::CheckReport report = msgbase::CheckBase("C:\\MAIN");
  EXPECT_TRUE(report.clean()) << testing::PrintToString(report.problems);
  EXPECT_EQ(report.messages, 0u);
}

// The sysop's way: msgscan --create, the board's posting (a separate process), msgscan.
TEST_F(CreateBaseTest, ABaseMadeByMsgscanTakesPostingsAndStaysClean) {
  // The option is given in capitals here and in lower case further down, and both spellings must
  // be accepted.
  testing_support::CaughtRun made = Run({BinPath("msgscan").string(), "--CREATE", "C:\\MSGS"});
  EXPECT_EQ(made.exit_code, 0) << made.output;
  EXPECT_EQ(made.output, "C:\\MSGS: created, empty, with its index C:\\MSGS.NDX\n");

  testing_support::CaughtRun clean = Run({BinPath("msgscan").string(), "C:\\MSGS"});
  EXPECT_EQ(clean.exit_code, 0) << clean.output;
  EXPECT_EQ(clean.output, "C:\\MSGS: 0 messages, 0 active, highest 0, lowest 0: clean\n");

  // The poster runs as a separate host process: node 1, three messages.
  EXPECT_EQ(dos::RunHostProgram({MSGBASE_POSTER, "C:\\MSGS", "1", "3"}), 0);
  clean = Run({BinPath("msgscan").string(), "C:\\MSGS"});
  EXPECT_EQ(clean.exit_code, 0) << clean.output;
  EXPECT_EQ(clean.output, "C:\\MSGS: 3 messages, 3 active, highest 3, lowest 0: clean\n");
  // Message m's header is record 2m, its index entry at byte m x 4.
  EXPECT_EQ(ReadFile(dir_ / "MSGS.NDX"), std::string(4, '\0') + msgbase_test::Mbf(2) +
                                             msgbase_test::Mbf(4) + msgbase_test::Mbf(6));
  // The first 12 bytes of record 1 hold highest 3, lowest 0 and active 3.
  EXPECT_EQ(ReadFile(dir_ / "MSGS").substr(0, 12),
            msgbase_test::Mbf(3) + msgbase_test::Mbf(0) + msgbase_test::Mbf(3));
}

TEST_F(CreateBaseTest, NeverOverwritesAndLeavesNothingHalfMade) {
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::vector<std::string> links;                          // dangling links
    std::string base;                                        // as given to --create
    int dos_error;
    std::string output;
  };
  // Cases: a same-named base in another case, an index alone, dangling links in either place, and
  // a directory that does not exist.
  const Case cases[] = {
      {"existing base, other case",
       {{"Msgs", "old base"}},
       {},
       "C:\\MSGS",
       dos::kFileExists,
       "msgscan: C:\\MSGS already exists; nothing written\n"},
      {"existing index alone",
       {{"MSGS.NDX", "old index"}},
       {},
       "C:\\MSGS",
       dos::kFileExists,
       "msgscan: C:\\MSGS.NDX already exists; nothing written\n"},
      {"a link where the base goes",
       {},
       {"MSGS"},
       "C:\\MSGS",
       dos::kFileExists,
       "msgscan: C:\\MSGS already exists; nothing written\n"},
      {"a link where the index goes",
       {},
       {"MSGS.NDX"},
       "C:\\MSGS",
       dos::kFileExists,
       "msgscan: C:\\MSGS.NDX already exists; nothing written\n"},
      {"missing directory",
       {},
       {},
       "C:\\NODIR\\MSGS",
       dos::kPathNotFound,
       "msgscan: cannot create C:\\NODIR\\MSGS (DOS error 3); nothing written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets its own directory, and this ScopedEnv points C: at it for this iteration
    // only.
    TempDir dir;
    ScopedEnv drives("DOSDRIVES", "C=" + dir.path().string());
    for (const auto& [name, bytes] : c.files) WriteFile(dir / name, bytes);
    // The link targets "elsewhere", which does not exist. A create that followed the link would
    // make that file, and the check at the end of the loop catches it.
    for (const std::string& link : c.links) fs::create_symlink(dir / "elsewhere", dir / link);
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      before.push_back(entry.path().filename().string());
    }

    // The library is called first and the program second. Both must refuse, which also shows that
    // the library call left nothing behind for the program to find.
    const msgbase::CreateResult made = msgbase::CreateBase(c.base);
    EXPECT_EQ(made.dos_error, c.dos_error);
    const testing_support::CaughtRun run = testing_support::RunCatching(
        dir.path(), {BinPath("msgscan").string(), "--create", c.base}, dir_ / "out.txt");
    // Exit code 2 is expected for each refusal.
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.output, c.output);

    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      after.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, so both listings are sorted before comparing.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(ReadFile(dir / name), bytes);
    // The dangling links were never followed to create their target.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  }
}

}  // namespace
