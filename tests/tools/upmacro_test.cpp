/*
 * Checks the template converter. kMacroCodePairs lists each old code with its current code, in the
 * order they are replaced, and UpgradeMacroLine rewrites one line. UpgradeTemplateText applies
 * that to a whole text and ends every line in CRLF. RunUpmacro reads the template named by a
 * DOS-style tail and writes the converted text through the working file FIXED.$$$, which must not
 * remain afterwards. The fixture runs in a temporary current directory with DOSDRIVES unset; the
 * program tests start the built upmacro binary and capture what it prints.
 */
#include "tools/upmacro.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "dosservices/files.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(UpgradeMacroLineTest, EveryPairInItsOrder) {
  struct Case {
    const char* old_code;
    const char* new_code;
  };
  const Case cases[] = {
      {"@F_N@", "@SFILENAME@"},
      {"@A_T@", "@STYPE@"},
      {"@D_T@", "@SUPLDATE@"},
      {"@T_T@", "@SUPLTIME@"},
      {"@B_N@", "@SBBSNAME@"},
      {"@U_N@", "@SUSERNAME@"},
      {"@N_O_F@", "@SNUMMEMBERS@"},
      {"@N_F@", "@SNEWEST@"},
      {"@T_C_T@", "@STCANTEXT@"},
      {"@O_F@", "@SOLDEST@"},
      {"@P_F_S@", "@SPASSFAIL@"},
      {"@R_F@", "@SFAILREASON@"},
      {"@V_N@", "@SVERSION@"},
      {"@D_L@", "@SDATELIMIT@"},
      {"@F_I_F@", "@SFOUNDDIZ@"},
      {"@N_N@", "@SNODE@"},
      {"@C_N@", "@SCONFERENCE@"},
      // The evidence codes came later and never had a short form.
      {"", "@SVIRUSNAME@"},
      {"", "@SDUPEFILE@"},
      {"", "@SHELDCAUSE@"},
  };
  // Table and cases are compared index by index, so a reordering of kMacroCodePairs fails here as
  // well as a changed code.
  ASSERT_EQ(std::size(cases), tools::kMacroCodePairs.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.new_code);
    EXPECT_EQ(tools::kMacroCodePairs[i].old_code, c.old_code);
    EXPECT_EQ(tools::kMacroCodePairs[i].code, c.new_code);
    if (*c.old_code == '\0') {
      // Nothing to convert: the line stays byte for byte, trailing blanks too.
      const std::string line = std::string("x ") + c.new_code + " y @@ z  ";
      EXPECT_EQ(tools::UpgradeMacroLine(line), line);
      continue;
    }
    // Each old code appears twice and both are replaced. The changed line also loses its trailing
    // blanks.
    EXPECT_EQ(tools::UpgradeMacroLine(std::string("x ") + c.old_code + " y " + c.old_code + "  "),
              std::string("x ") + c.new_code + " y " + c.new_code);
  }
}

TEST(UpgradeMacroLineTest, LinesAsTheSysopWritesThem) {
  struct Case {
    const char* before;
    const char* after;
  };
  // In the lower-case case the code is not replaced, yet its trailing blanks are still dropped.
  // The plain-text line and the current-code line keep theirs.
  const Case cases[] = {
      {"Your file @F_N@ failed.", "Your file @SFILENAME@ failed."},
      // Shares its first three characters with @N_F@, and is replaced first.
      {"@N_O_F@ files, newest @N_F@", "@SNUMMEMBERS@ files, newest @SNEWEST@"},
      {"@N_O_F@", "@SNUMMEMBERS@"},
      {"Plain text, trailing blanks kept   ", "Plain text, trailing blanks kept   "},
      {"Old code in lower case @f_n@   ", "Old code in lower case @f_n@"},
      {"@U_N@, @B_N@ on node @N_N@ in @C_N@  ",
       "@SUSERNAME@, @SBBSNAME@ on node @SNODE@ in @SCONFERENCE@"},
      {"@F_N@@A_T@", "@SFILENAME@@STYPE@"},
      // Current codes, the evidence codes among them, are left as they are.
      {"@SVIRUSNAME@ in @F_N@, matching @SDUPEFILE@ (@SHELDCAUSE@)  ",
       "@SVIRUSNAME@ in @SFILENAME@, matching @SDUPEFILE@ (@SHELDCAUSE@)"},
      {"Held: @SHELDCAUSE@  ", "Held: @SHELDCAUSE@  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(tools::UpgradeMacroLine(c.before), c.after);
  }
}

TEST(UpgradeTemplateTextTest, LinesEndInCrLfAndASecondRunChangesNothing) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NUL inside the string, so the non-text bytes and @R_F@ form
  // one last line with no terminator.
  const std::string before = "@F_N@ failed  \r\nplain  \n\r\n\xB0\0\xFF  @R_F@"s;
  const std::string once = tools::UpgradeTemplateText(before);
  // Worked case: the first line loses its trailing blanks, the bare LF after "plain  " becomes
  // CRLF while its blanks stay, the empty line stays, and the last line gets its code replaced and
  // a CRLF added.
  EXPECT_EQ(once, "@SFILENAME@ failed\r\nplain  \r\n\r\n\xB0\0\xFF  @SFAILREASON@\r\n"s);
  EXPECT_EQ(tools::UpgradeTemplateText(once), once);
  // An empty text gains no line end.
  EXPECT_EQ(tools::UpgradeTemplateText(""), "");
}

class UpmacroTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
  ScopedEnv drives_{"DOSDRIVES", std::nullopt};
};

TEST_F(UpmacroTest, ConvertsInPlaceAndTakesTheDateOfTheConvertedText) {
  fs::create_directory(dir_ / "msgs");
  const fs::path template_path = dir_ / "msgs" / "UserFail.Msg";
  WriteFile(template_path, "Dear @U_N@,\r\nyour file @F_N@ failed: @R_F@   \r\nbye  ");
  // The template is named in upper case with backslashes yet found under its mixed-case host name.
  // The stamp set here lets the new stamp written by the conversion be checked as later.
  dos::SetFileDate("MSGS\\USERFAIL.MSG", 3, 4, 1994, 5, 6, 8);
  const auto before = fs::last_write_time(template_path);

  const tools::UpmacroOutcome outcome = tools::RunUpmacro("MSGS\\USERFAIL.MSG");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(ReadFile(template_path),
            "Dear @SUSERNAME@,\r\nyour file @SFILENAME@ failed: @SFAILREASON@\r\nbye  \r\n");
  EXPECT_FALSE(fs::exists(dir_ / "FIXED.$$$"));
  // The host name is kept (no second file in another case), and it now carries today's stamp.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "msgs"), fs::directory_iterator()), 1);
  const auto after = fs::last_write_time(template_path);
  EXPECT_GT(after, before);
  // Five minutes of tolerance allows for a slow run.
  EXPECT_LT(std::chrono::abs(after - fs::file_time_type::clock::now()), std::chrono::minutes(5));

  const std::string once = ReadFile(template_path);
  // A second run on converted text leaves the bytes unchanged.
  EXPECT_EQ(tools::RunUpmacro("MSGS\\USERFAIL.MSG").exit_code, 0);
  EXPECT_EQ(ReadFile(template_path), once);
}

TEST_F(UpmacroTest, NothingNamedOrNothingToReadWritesNothing) {
  struct Case {
    const char* tail;
    const char* message;
  };
  fs::create_directory(dir_ / "ADIR");
  const Case cases[] = {
      {"", "UPMACRO: no template file named (UPMACRO d:\\path\\template)"},
      {"NOPE.MSG", "UPMACRO: NOPE.MSG not found or cannot be read; nothing changed"},
      {"ADIR", "UPMACRO: ADIR not found or cannot be read; nothing changed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const tools::UpmacroOutcome outcome = tools::RunUpmacro(c.tail);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.message, c.message);
    // No working file is left, and a missing template is not created.
    EXPECT_FALSE(fs::exists(dir_ / "FIXED.$$$"));
    EXPECT_FALSE(fs::exists(dir_ / "NOPE.MSG"));
  }
}

TEST_F(UpmacroTest, ReadOnlyTemplateIsLeftAsItWas) {
  WriteFile(dir_ / "RO.MSG", "@F_N@  \r\n");
  // No write permission for anyone, so the replacement is refused.
  fs::permissions(dir_ / "RO.MSG", fs::perms::owner_read | fs::perms::group_read);
  const tools::UpmacroOutcome outcome = tools::RunUpmacro("RO.MSG");
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.message, "UPMACRO: RO.MSG is read-only; left unchanged");
  EXPECT_EQ(ReadFile(dir_ / "RO.MSG"), "@F_N@  \r\n");
  EXPECT_FALSE(fs::exists(dir_ / "FIXED.$$$"));
}

TEST_F(UpmacroTest, TheWorkingFileItselfIsNotConverted) {
  WriteFile(dir_ / "FIXED.$$$", "@F_N@\r\n");
  // The working file's own name as the template is refused with exit code 1, and its content
  // stays.
  const tools::UpmacroOutcome outcome = tools::RunUpmacro("FIXED.$$$");
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(ReadFile(dir_ / "FIXED.$$$"), "@F_N@\r\n");
}

// A template reached through a link is converted where the link points; the link stays.
TEST_F(UpmacroTest, LinkedTemplateKeepsItsLinkAndPermissions) {
  WriteFile(dir_ / "real.msg", "@V_N@\r\n");
  fs::permissions(dir_ / "real.msg", fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::group_write);
  // The link target is relative and resolves against the link's directory.
  fs::create_symlink("real.msg", dir_ / "LINK.MSG");
  EXPECT_EQ(tools::RunUpmacro("LINK.MSG").exit_code, 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.MSG"));
  EXPECT_EQ(ReadFile(dir_ / "real.msg"), "@SVERSION@\r\n");
  // The mode, group write included, is the one set above, kept through the replacement.
  EXPECT_EQ(fs::status(dir_ / "real.msg").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::group_write);
}

// The working file lies in the current directory; a template on another file system is still
// replaced in one rename, from a copy written beside it.
TEST_F(UpmacroTest, TemplateOnAnotherFileSystem) {
  std::error_code ec;
  const fs::path shm = "/dev/shm";
  if (!fs::is_directory(shm, ec) || fs::status(shm).type() != fs::file_type::directory) {
    GTEST_SKIP() << "no /dev/shm";
  }
  // The directory name is taken from this test's temporary directory, so it is unique to this
  // test.
  const fs::path other = shm / ("upmacro-test-" + dir_.path().filename().string());
  fs::create_directory(other);
  WriteFile(other / "SYSVIRUS.MSG", "@F_N@ @V_N@  \r\n");
  const tools::UpmacroOutcome outcome = tools::RunUpmacro((other / "SYSVIRUS.MSG").string());
  EXPECT_EQ(outcome.exit_code, 0) << outcome.message;
  EXPECT_EQ(ReadFile(other / "SYSVIRUS.MSG"), "@SFILENAME@ @SVERSION@\r\n");
  EXPECT_FALSE(fs::exists(other / "FIXED.$$$"));
  EXPECT_FALSE(fs::exists(dir_ / "FIXED.$$$"));
  // The error_code overload keeps a failed cleanup from throwing.
  fs::remove_all(other, ec);
}

TEST(UpmacroProgramTest, EmptyCommandLineSaysSoOnStandardErrorAndExitsZero) {
  TempDir dir;
  // Only the program path is passed, so the command tail is empty.
  const testing_support::CaughtRun run = testing_support::RunCatching(
      dir.path(), {testing_support::BinPath("upmacro").string()}, dir / "out.txt");
  EXPECT_EQ(run.exit_code, 0);
  // The message ends in a bare LF and still exits with 0.
  EXPECT_EQ(run.output, "UPMACRO: no template file named (UPMACRO d:\\path\\template)\n");
}

TEST(UpmacroProgramTest, ConvertsTheTemplateNamedByItsArguments) {
  TempDir dir;
  WriteFile(dir / "MY FAIL.MSG", "@F_N@   \r\n");
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  // The two arguments are joined with one blank into the tail "MY FAIL.MSG", which names the file
  // written above.
  const testing_support::CaughtRun run = testing_support::RunCatching(
      dir.path(), {testing_support::BinPath("upmacro").string(), "MY", "FAIL.MSG"},
      dir / "out.txt");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "MY FAIL.MSG"), "@SFILENAME@\r\n");
  // A successful conversion prints nothing.
  EXPECT_EQ(run.output, "");
}

}  // namespace
