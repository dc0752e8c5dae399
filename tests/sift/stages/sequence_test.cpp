// The test sequence: which stages run for which upload, mode and configuration (seen through the
// tools they run), and where a failing stage leaves it.
#include "sift/stages/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage_fixture.h"

namespace {

// The fixture's Calls() returns one line per tool run, and ToolsRun reduces each line to the
// tool's name.
class SequenceTest : public stage_test::StageFixture {
 protected:
  // The tools run, by the last part of their path, in order.
  std::vector<std::string> ToolsRun() const {
    std::vector<std::string> tools;
    for (const std::string& call : Calls()) {
      // The path ends at the first space and the name starts after the last backslash. For
      // example, "C:\BIN\UNZIP -t X" gives "UNZIP". With no space or no backslash, npos makes the
      // whole text count, because npos+1 wraps to 0.
      const std::string path = call.substr(0, call.find(' '));
      tools.push_back(path.substr(path.rfind('\\') + 1));
    }
    return tools;
  }
};

TEST_F(SequenceTest, StagesByKindModeAndKeys) {
  struct Case {
    std::string name;
    std::string upload;
    bool test_mode;
    std::string scanpath;
    std::string zdcspath;
    // Each pair makes the named tool exit with that code. When the tool runs with a nonzero code,
    // the expected list stops there.
    std::vector<std::pair<std::string, int>> codes;
    std::vector<std::string> tools;
    std::string commentpath = "";
  };
  // The cases show that test mode drops ZDCS, an empty scanpath drops SCAN, and RECOMP runs only
  // for a ZIP with a commentpath after a scan. Each archive case also expects an UNZIP after the
  // outer archiver, which lines up with the INNER.ZIP placed in SIFT.DIR.
  const std::vector<Case> cases = {
      {"archive",
       "FILE.ZIP",
       false,
       "C:\\BIN\\SCAN",
       "C:\\BIN\\ZDCS",
       {},
       {"UNZIP", "UNZIP", "SCAN", "ZDCS"}},
      {"archive in test mode",
       "FILE.ZIP",
       true,
       "C:\\BIN\\SCAN",
       "C:\\BIN\\ZDCS",
       {},
       {"UNZIP", "UNZIP", "SCAN"}},
      {"archive without scanner", "FILE.ARJ", false, "", "", {}, {"ARJ", "UNZIP"}},
      {"untested accept",
       "NOTES.TXT",
       false,
       "C:\\BIN\\SCAN",
       "C:\\BIN\\ZDCS",
       {},
       {"SCAN", "ZDCS"}},
      {"GIF short-cut",
       "PIC.GIF",
       false,
       "C:\\BIN\\SCAN",
       "C:\\BIN\\ZDCS",
       {},
       {"PIXSPEC", "ZDCS"}},
      {"unaccepted", "PROG.COM", false, "C:\\BIN\\SCAN", "C:\\BIN\\ZDCS", {}, {}},
      {"CRC failure stops",
       "FILE.ZIP",
       false,
       "C:\\BIN\\SCAN",
       "C:\\BIN\\ZDCS",
       {{"UNZIP", 1}},
       {"UNZIP"}},
      {"virus stops",
       "NOTES.TXT",
       false,
       "C:\\BIN\\SCAN",
       "C:\\BIN\\ZDCS",
       {{"SCAN", 1}},
       {"SCAN"}},
      {"comment after a passed scan",
       "FILE.ZIP",
       false,
       "C:\\BIN\\SCAN",
       "",
       {},
       {"UNZIP", "UNZIP", "SCAN", "RECOMP"},
       "C:\\COMMENT.TPL"},
      {"no comment without a scan",
       "FILE.ZIP",
       false,
       "",
       "",
       {},
       {"UNZIP", "UNZIP"},
       "C:\\COMMENT.TPL"},
      {"no comment for an LZH",
       "FILE.LZH",
       false,
       "C:\\BIN\\SCAN",
       "",
       {},
       {"LHA", "UNZIP", "SCAN"},
       "C:\\COMMENT.TPL"},
      {"GIF failure stops", "PIC.GIF", false, "", "C:\\BIN\\ZDCS", {{"PIXSPEC", 40}}, {"PIXSPEC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The work directory, the exit codes and the call log are rebuilt for every case, so no file,
    // code or call from one case leaks into the next.
    std::filesystem::remove_all(Host("NODE/SIFT.DIR"));
    std::filesystem::create_directory(Host("NODE/SIFT.DIR"));
    // What the unpacking would leave: a member and an embedded ZIP.
    Write("NODE/SIFT.DIR/MEMBER.TXT", "x");
    Write("NODE/SIFT.DIR/INNER.ZIP", "x");
    std::filesystem::remove_all(Host("codes"));
    std::filesystem::create_directory(Host("codes"));
    std::filesystem::remove(Host("calls.log"));
    for (const auto& [tool, code] : c.codes) ExitCode(tool, code);

    // The outcome is cleared so a failure in an earlier case cannot carry over into this one.
    run_.outcome = {};
    run_.test_mode = c.test_mode;
    run_.local_mode = true;  // the failure branches write no caller log here
    run_.config.scanpath = c.scanpath;
    run_.config.zdcspath = c.zdcspath;
    run_.config.commentpath = c.commentpath;
    // The recompressor path is set in every case, so RECOMP shows up only where the sequence
    // itself decides to add a comment.
    run_.config.recompath = "C:\\BIN\\RECOMP";
    Write("COMMENT.TPL", "Tested on @SBBSNAME@\r\n");
    // With an age limit of 100000 days, the date check never stops a case, so only exit codes and
    // configuration shape each sequence.
    run_.config.agedays = 100000;
    run_.config.ok_extensions = {"ZIP", "LZH", "ARJ", "TXT", "GIF"};
    run_.config.gif_enabled = true;
    SetUpload(c.upload, "bytes");

    // The sequence runs with the run state set above, and only the order of tools it runs is
    // compared.
    sift::RunTestSequence(run_);
    EXPECT_EQ(ToolsRun(), c.tools);
  }
}

}  // namespace
