// The archive tests before the age check and after it: CRC test, DESC.SDI, trashcan, embedded
// archives, TD0 disk images.
#include "sift/stages/integrity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sift/errors/run_abort.h"
#include "sift/run/step_codes.h"
#include "sift/screen/status_frame.h"
#include "sift/stages/disk_images.h"
#include "sift/stages/embedded_archives.h"
#include "sift/stages/trashcan.h"
#include "stage_fixture.h"

namespace {

namespace step = sift::step;
using sift::StageResult;

class IntegrityTest : public stage_test::StageFixture {};

// Each case fixes the archive kind and unzipparms, then checks the ToolCall that UnpackCommand
// builds and the full line ToolCommandLine makes from it. The expected arguments show that
// unzipparms always leads the argument string, so an empty value leaves a leading blank.
TEST_F(IntegrityTest, UnpackCommandPerTypeByteForByte) {
  struct Case {
    std::string type;
    std::string unzipparms;
    int step_code;
    std::string path;
    std::string arguments;
  };
  // The LZH and ARJ rows still unpack C:\UP\FILE.ZIP: the command uses the upload's own path
  // whatever the archive kind, and unpacks into the work directory with a trailing backslash.
  const std::vector<Case> cases = {
      // unzipparms= empty: two blanks between the tool path and -o on the command line.
      {"ZIP", "", step::kIntegrityZip, "C:\\BIN\\UNZIP",
       " -o C:\\UP\\FILE.ZIP C:\\NODE\\SIFT.DIR\\"},
      {"ZIP", "-Q", step::kIntegrityZip, "C:\\BIN\\UNZIP",
       "-Q -o C:\\UP\\FILE.ZIP C:\\NODE\\SIFT.DIR\\"},
      {"LZH", "", step::kIntegrityLzh, "C:\\BIN\\LHA",
       " e /m C:\\UP\\FILE.ZIP C:\\NODE\\SIFT.DIR\\"},
      {"ARJ", "", step::kIntegrityArj, "C:\\BIN\\ARJ",
       " e -iy C:\\UP\\FILE.ZIP C:\\NODE\\SIFT.DIR\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.unzipparms);
    // Maps the case's type text onto an ArchiveKind. Any other text would give kNone, which no
    // case here uses.
    run_.outcome.archive = c.type == "ZIP"   ? archives::ArchiveKind::kZip
                           : c.type == "LZH" ? archives::ArchiveKind::kLzh
                           : c.type == "ARJ" ? archives::ArchiveKind::kArj
                                             : archives::ArchiveKind::kNone;
    run_.config.unzipparms = c.unzipparms;
    const sift::ToolCall call = sift::UnpackCommand(run_);
    EXPECT_EQ(call.step_code, c.step_code);
    EXPECT_EQ(call.path, c.path);
    EXPECT_EQ(call.arguments, c.arguments);
    // The full line is the runner from sshellpath, one blank, the tool path, one blank, then the
    // arguments exactly as UnpackCommand returned them.
    EXPECT_EQ(sift::ToolCommandLine(run_.config.sshellpath, call.path, call.arguments),
              "C:\\BIN\\RUNNER " + c.path + " " + c.arguments);
  }
}

// A code of the tool-fault range, or a runner that cannot start, is no verdict on the archive:
// the run ends as one that could not test, naming the key and the program.
TEST_F(IntegrityTest, ResultsJudgedAfterTheToolFaultRange) {
  // An empty result means TestIntegrity must throw RunAbort with a cause containing cause_part and
  // return no verdict at all.
  struct Case {
    std::string runner;
    int exit_code;
    std::optional<StageResult> result;  // nothing: the test could not be carried out
    std::string cause_part;
  };
  // Exit 0 passes and 1, 102 and 199 fail. Exits 204, 222 and 255 fall in the tool-fault range and
  // abort. For 222 the cause names the unzippath= key and its program instead of a fixed text. The
  // last row keeps the failing exit 1 but names a runner that does not exist, so the abort blames
  // sshellpath= rather than the archive.
  const std::vector<Case> cases = {
      {"C:\\BIN\\RUNNER", 0, StageResult::kPassed, ""},
      {"C:\\BIN\\RUNNER", 1, StageResult::kFailed, ""},
      {"C:\\BIN\\RUNNER", 102, StageResult::kFailed, ""},
      {"C:\\BIN\\RUNNER", 199, StageResult::kFailed, ""},
      {"C:\\BIN\\RUNNER", 204, std::nullopt, "the real tool could not be started (exit 204)"},
      {"C:\\BIN\\RUNNER", 222, std::nullopt, "unzippath= C:\\BIN\\UNZIP"},
      {"C:\\BIN\\RUNNER", 255, std::nullopt, "killed or crashed (exit 255)"},
      {"C:\\BIN\\NOSUCH", 1, std::nullopt, "sshellpath= C:\\BIN\\NOSUCH"},
  };
  // A member in the work directory keeps the stage from stopping at "nothing unpacked" (see
  // NothingUnpackedEndsInTheErrorReport) before it looks at the exit code.
  Write("NODE/SIFT.DIR/MEMBER.TXT", "x");
  run_.outcome.archive = archives::ArchiveKind::kZip;
  run_.config.unzippath = "C:\\BIN\\UNZIP";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runner + " " + std::to_string(c.exit_code));
    run_.config.sshellpath = c.runner;
    ExitCode("UNZIP", c.exit_code);
    if (!c.result) {
      try {
        sift::TestIntegrity(run_);
        ADD_FAILURE() << "the stage judged a tool fault";
      } catch (const sift::RunAbort& abort) {
        EXPECT_THAT(abort.cause(), testing::HasSubstr(c.cause_part));
      }
      // After an abort the step code stays at kIntegrityZip, so the error report points at the
      // unpack step, not at a CRC rejection.
      EXPECT_EQ(run_.step_code, step::kIntegrityZip);
      continue;
    }
    EXPECT_EQ(sift::TestIntegrity(run_), *c.result);
    // Only a failed verdict moves the step code to kCrcRejection; a pass leaves it at
    // kIntegrityZip.
    EXPECT_EQ(run_.step_code,
              c.result == StageResult::kFailed ? step::kCrcRejection : step::kIntegrityZip);
  }
  // The stage label fills 30 columns from column 8 of the integrity row; it is checked once, after
  // all cases have run.
  EXPECT_EQ(ShadowText(sift::kIntegrityRow, 8, 30), "Check CRC integrity of files :");
}

// With no file written into NODE/SIFT.DIR, the ARJ unpack leaves nothing to test. The stage aborts
// the run with step kNothingUnpacked instead of returning a pass or fail verdict.
TEST_F(IntegrityTest, NothingUnpackedEndsInTheErrorReport) {
  run_.outcome.archive = archives::ArchiveKind::kArj;
  EXPECT_THROW(sift::TestIntegrity(run_), sift::RunAbort);
  EXPECT_EQ(run_.step_code, step::kNothingUnpacked);
}

// The first call moves DESC.SDI to FILE_ID.DIZ and shows the pass text. The second call finds
// FILE_ID.DIZ already present, so it leaves DESC.SDI where it is and FILE_ID.DIZ keeps the first
// contents, "sdi".
TEST_F(IntegrityTest, DescSdiBecomesFileIdDizOnlyWithoutOne) {
  Write("NODE/SIFT.DIR/DESC.SDI", "sdi");
  EXPECT_EQ(sift::TakeDescSdiAsFileIdDiz(run_), StageResult::kPassed);
  EXPECT_FALSE(Exists("NODE/SIFT.DIR/DESC.SDI"));
  EXPECT_EQ(testing_support::ReadFile(Host("NODE/SIFT.DIR/FILE_ID.DIZ")), "sdi");
  EXPECT_EQ(ShadowText(sift::kIntegrityRow, 39, 28), "FILE.ZIP passed CRC tests.  ");

  Write("NODE/SIFT.DIR/DESC.SDI", "sdi again");
  sift::TakeDescSdiAsFileIdDiz(run_);
  EXPECT_TRUE(Exists("NODE/SIFT.DIR/DESC.SDI"));
  EXPECT_EQ(testing_support::ReadFile(Host("NODE/SIFT.DIR/FILE_ID.DIZ")), "sdi");
}

// Enclosing quotes are stripped and the text upper-cased. Empty lines, lines of blanks, and quotes
// around nothing or a single blank are all dropped. An unclosed quote such as "\"half" keeps its
// text as HALF, and byte 0xFF passes through upper-casing unchanged.
TEST(TrashcanEntriesTest, QuotesUpperCaseAndBlankEntries) {
  const std::vector<std::string> lines = {"\"Acme Bbs\"", "warez", "",       "   ",
                                          "\"\"",         "\" \"", "\"half", "x\xff"};
  EXPECT_EQ(sift::TrashcanEntries(lines),
            (std::vector<std::string>{"ACME BBS", "WAREZ", "HALF", "X\xff"}));
  // 100 entries are the most a list may hold; one more aborts the run instead of truncating.
  EXPECT_EQ(sift::TrashcanEntries(std::vector<std::string>(100, "A")).size(), 100u);
  EXPECT_THROW(sift::TrashcanEntries(std::vector<std::string>(101, "A")), sift::RunAbort);
}

// Matching ignores case and walks the text lines in order, trying every entry on each. "from acme
// bbs" yields ACME BBS before the WaReZ line is reached. A single line holding both words yields
// WAREZ, the first entry in list order.
TEST(TrashcanEntriesTest, FirstMatchByTextThenEntry) {
  const std::vector<std::string> entries = {"WAREZ", "ACME BBS"};
  EXPECT_EQ(sift::FirstTrashcanMatch(entries, {"from acme bbs", "get WaReZ"}), "ACME BBS");
  EXPECT_EQ(sift::FirstTrashcanMatch(entries, {"acme bbs warez"}), "WAREZ");
  EXPECT_EQ(sift::FirstTrashcanMatch(entries, {"clean"}), std::nullopt);
  EXPECT_EQ(sift::FirstTrashcanMatch({}, {"anything"}), std::nullopt);
}

class TrashcanTest : public stage_test::StageFixture {};

// In each case, list is the TCAN.LST contents, description is the caller's first line, more_lines
// are the further lines, and match is the entry expected to be found.
TEST_F(TrashcanTest, DescriptionLinesAndFileIdDiz) {
  struct Case {
    std::string name;
    std::string list;  // empty: no list file
    std::string description;
    std::vector<std::string> more_lines;
    std::string file_id_diz;  // empty: none
    std::string match;        // empty: passes
  };
  // The cases show the stage searching the description, its further lines and FILE_ID.DIZ. A
  // missing list passes even text that would match. In the last case the list reduces to WAREZ,
  // which none of the texts contain.
  const std::vector<Case> cases = {
      {"no list file", "", "Acme Bbs", {}, "", ""},
      {"description", "\"ACME BBS\"\r\nwarez\r\n", "Visit Acme Bbs", {}, "", "ACME BBS"},
      {"further line", "WAREZ\r\n", "clean", {"more", "0-day warez"}, "", "WAREZ"},
      {"FILE_ID.DIZ", "WAREZ\r\n", "clean", {}, "line\r\nwarez inside\r\n", "WAREZ"},
      {"blank line ignored", "\r\n  \r\n\"\"\r\nWAREZ\r\n", "clean", {}, "plain\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files from the previous case are removed first, so each case sees only its own list and
    // FILE_ID.DIZ.
    std::filesystem::remove(Host("TCAN.LST"));
    std::filesystem::remove(Host("NODE/SIFT.DIR/FILE_ID.DIZ"));
    run_.config.tcanpath = "C:\\TCAN.LST";
    if (!c.list.empty()) Write("TCAN.LST", c.list);
    if (!c.file_id_diz.empty()) Write("NODE/SIFT.DIR/FILE_ID.DIZ", c.file_id_diz);
    run_.door.description = c.description;
    run_.door.description_lines = c.more_lines;
    // Cleared so that an entry left over from an earlier case cannot satisfy the check on
    // trashcan_entry.
    run_.outcome.trashcan_entry.clear();

    const StageResult result = sift::CheckTrashcan(run_);
    EXPECT_EQ(result, c.match.empty() ? StageResult::kPassed : StageResult::kFailed);
    EXPECT_EQ(run_.outcome.trashcan_entry, c.match);
    if (c.match.empty()) {
      EXPECT_EQ(ShadowText(sift::kIntegrityRow, 39, 28), "FILE.ZIP contains no errors.");
    } else {
      EXPECT_EQ(run_.step_code, step::kTrashcanRejection);
    }
  }
}

// 101 non-blank lines exceed the 100-entry limit, so CheckTrashcan aborts with step kTrashcan
// rather than giving a verdict.
TEST_F(TrashcanTest, ListOf101LinesIsStep1400) {
  std::string list;
  for (int i = 0; i < 101; ++i) list += "ENTRY" + std::to_string(i) + "\r\n";
  Write("TCAN.LST", list);
  run_.config.tcanpath = "C:\\TCAN.LST";
  EXPECT_THROW(sift::CheckTrashcan(run_), sift::RunAbort);
  EXPECT_EQ(run_.step_code, step::kTrashcan);
}

class EmbeddedTest : public stage_test::StageFixture {};

// In each case, codes gives the exit code per tool, and calls gives the command tails the runner
// must see, in order.
TEST_F(EmbeddedTest, EveryKindTestedInOrderFirstFailureStops) {
  struct Case {
    std::string name;
    std::vector<std::string> files;
    std::vector<std::pair<std::string, int>> codes;
    std::vector<std::string> calls;  // the runner's command tails (blanks collapsed)
    StageResult result;
  };
  // Each kind is unpacked by wildcard into the same work directory, e.g. "C:\BIN\UNZIP -o
  // C:\NODE\SIFT.DIR\*.ZIP C:\NODE\SIFT.DIR\".
  const std::string w = "C:\\NODE\\SIFT.DIR";
  const std::string zip = "C:\\BIN\\UNZIP -o " + w + "\\*.ZIP " + w + "\\";
  const std::string lzh = "C:\\BIN\\LHA e /m " + w + "\\*.LZH " + w + "\\";
  const std::string arj = "C:\\BIN\\ARJ e -iy " + w + "\\*.ARJ " + w + "\\";
  // Kinds run in the order ZIP, LZH, ARJ, whatever the file names are. A failure stops the later
  // kinds, as in "damaged ZIP". A damaged ARJ is only reached after ZIP and LZH have run.
  const std::vector<Case> cases = {
      {"none", {"A.TXT"}, {}, {}, StageResult::kPassed},
      {"ZIP and ARJ", {"A.ZIP", "B.ARJ"}, {}, {zip, arj}, StageResult::kPassed},
      // A damaged ZIP beside an ARJ fails; the ARJ is not run.
      {"damaged ZIP", {"A.ZIP", "B.ARJ"}, {{"UNZIP", 2}}, {zip}, StageResult::kFailed},
      {"damaged ARJ",
       {"A.ZIP", "C.LZH", "B.ARJ"},
       {{"ARJ", 1}},
       {zip, lzh, arj},
       StageResult::kFailed},
      {"damaged LZH alone", {"A.LZH"}, {{"LHA", 3}}, {lzh}, StageResult::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty work directory, no exit codes and no call log, so nothing
    // leaks in from the previous case.
    std::filesystem::remove_all(Host("NODE/SIFT.DIR"));
    std::filesystem::create_directory(Host("NODE/SIFT.DIR"));
    std::filesystem::remove_all(Host("codes"));
    std::filesystem::create_directory(Host("codes"));
    std::filesystem::remove(Host("calls.log"));
    for (const std::string& file : c.files) Write("NODE/SIFT.DIR/" + file, "x");
    for (const auto& [tool, code] : c.codes) ExitCode(tool, code);

    EXPECT_EQ(sift::TestEmbeddedArchives(run_), c.result);
    EXPECT_EQ(Calls(), c.calls);
    // embedded is set exactly when at least one unpack command ran.
    EXPECT_EQ(run_.outcome.embedded, !c.calls.empty());
    if (c.result == StageResult::kFailed) {
      // Every failure here reports kEmbeddedZip, including the damaged ARJ and LZH cases.
      EXPECT_EQ(run_.step_code, step::kEmbeddedZip);
    }
  }
  EXPECT_EQ(ShadowText(sift::kEmbeddedRow, 8, 30), "Processing imbedded archives :");
}

// The fail file guards the upload until the whole sequence has passed: one stage's pass must not
// take it away, or a run killed after it would leave an untested upload for the board to post.
TEST_F(EmbeddedTest, PassKeepsTheFailFileAndShowsTheResult) {
  Write("NODE/SIFT.DIR/A.ZIP", "x");
  Write("PCB/PCBFAIL.TXT", "guard");
  EXPECT_EQ(sift::TestEmbeddedArchives(run_), StageResult::kPassed);
  EXPECT_EQ(testing_support::ReadFile(Host("PCB/PCBFAIL.TXT")), "guard");
  EXPECT_EQ(ShadowText(sift::kEmbeddedRow, 39, 39), "Embedded file(s) contains no errors.   ");
  EXPECT_EQ(run_.tool.arguments,
            " -o C:\\NODE\\SIFT.DIR\\*.ZIP C:\\NODE\\SIFT.DIR\\");  // unzipparms= empty
}

// With no .TD0 present, no command runs and the stage passes. With one present, TDCHECK is run
// over *.TD0, and a nonzero exit fails with kDiskImageRejection.
TEST_F(EmbeddedTest, DiskImagesTestedOnlyWhenPresent) {
  EXPECT_EQ(sift::TestDiskImages(run_), StageResult::kPassed);
  EXPECT_TRUE(Calls().empty());

  Write("NODE/SIFT.DIR/DISK.TD0", "td");
  EXPECT_EQ(sift::TestDiskImages(run_), StageResult::kPassed);
  EXPECT_EQ(run_.tool.path, "C:\\BIN\\TDCHECK");
  EXPECT_EQ(run_.tool.arguments, " C:\\NODE\\SIFT.DIR\\*.TD0");
  EXPECT_EQ(ShadowText(sift::kEmbeddedRow, 39, 38), ".TD0 file contains no errors.         ");

  // DISK.TD0 stays in place from the step above; only the TDCHECK exit code changes.
  ExitCode("TDCHECK", 1);
  EXPECT_EQ(sift::TestDiskImages(run_), StageResult::kFailed);
  EXPECT_EQ(run_.step_code, step::kDiskImageRejection);
}

}  // namespace
