// Uploads held for the sysop, on the sift program: a test that could not be carried out (a
// configured program or the runner missing, a tool answering with a fault code, a board file
// that cannot be read once the upload was found) neither passes nor blames the upload. It is
// kept byte for byte (in the fail directory, or in its place when it cannot go there), guarded
// by PCBFail.Txt, its description marked, the caller told that it waits for the sysop and never
// that it is damaged, and the caller log, SIFT.ERR and the system log (warning) name the cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sift/boardfiles/caller_log.h"
#include "sift/failure/hold_upload.h"
#include "sift/lifecycle/error_trap.h"
#include "sift/run/step_codes.h"
#include "support/childscript.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using sift_test::BaseConfigLines;
using sift_test::ConfigText;
using sift_test::SiftBoard;
using sift_test::StepText;
namespace step = sift::step;

const std::string kUpload = std::string("PK\x05\x06", 4) + std::string(18, '\0');

void Configure(const SiftBoard& board, const std::vector<std::string>& extra) {
  std::vector<std::string> lines = BaseConfigLines();
  lines.insert(lines.end(), extra.begin(), extra.end());
  board.Write("SIFT/SIFT000.CFG", ConfigText(lines));
}

// "(HOST): ERROR" for a DOS path of the board, as the log names a program that cannot start.
std::string HostAndError(const SiftBoard& board, const std::string& relative,
                         const std::string& error) {
  return " (" + board.Host(relative).string() + "): " + error;
}

enum class Kept { kInFailDirectory, kInPlace };

TEST(HeldUploadTest, ATestThatCouldNotRunHoldsTheUpload) {
  struct Case {
    std::string name;
    std::function<void(const SiftBoard&)> setup;
    std::function<std::string(const SiftBoard&)> cause;  // in the log line
    int step_code;
    Kept kept = Kept::kInFailDirectory;
    bool board_known = true;  // the description file and the caller log are known (PCBOARD.DAT)
  };
  const std::vector<Case> cases = {
      {"scanpath= names no file",
       [](const SiftBoard& b) { Configure(b, {"scanpath=C:\\BIN\\NOSCAN"}); },
       [](const SiftBoard& b) {
         return "scanpath= C:\\BIN\\NOSCAN" +
                HostAndError(b, "BIN/NOSCAN", "No such file or directory");
       },
       step::kCheckPrograms},
      {"the runner (sshellpath=) names no file",
       [](const SiftBoard& b) { Configure(b, {"sshellpath=C:\\BIN\\NOSHELL"}); },
       [](const SiftBoard& b) {
         return "sshellpath= C:\\BIN\\NOSHELL" +
                HostAndError(b, "BIN/NOSHELL", "No such file or directory");
       },
       step::kCheckPrograms},
      {"a configured program without execute permission",
       [](const SiftBoard& b) {
         b.Write("BIN/PLAINARJ", "not a program");
         Configure(b, {"arjpath=C:\\BIN\\PLAINARJ"});
       },
       [](const SiftBoard& b) {
         return "arjpath= C:\\BIN\\PLAINARJ" + HostAndError(b, "BIN/PLAINARJ", "Permission denied");
       },
       step::kCheckPrograms},
      {"the unpacker answers with a fault code",
       [](const SiftBoard& b) {
         testing_support::WriteScript(b.Host("BIN/NORUNNER"),
                                      "case \"$1\" in *UNZIP) exit 204 ;; esac\nexit 0");
       },
       [](const SiftBoard&) {
         return std::string(
             "unzippath= C:\\BIN\\UNZIP: the real tool could not be started (exit 204)");
       },
       step::kIntegrityZip},
      {"the unpacker answers with a fault code and a file is in the fail directory's place",
       [](const SiftBoard& b) {
         b.Remove("FAIL");
         b.Write("FAIL", "not a directory");
         testing_support::WriteScript(b.Host("BIN/NORUNNER"),
                                      "case \"$1\" in *UNZIP) exit 204 ;; esac\nexit 0");
       },
       [](const SiftBoard&) {
         return std::string(
             "unzippath= C:\\BIN\\UNZIP: the real tool could not be started (exit 204)");
       },
       step::kIntegrityZip, Kept::kInPlace},
      {"the fail directory already holds another upload of that name",
       [](const SiftBoard& b) {
         b.Write("FAIL/FILE.ZIP", "an earlier upload");
         Configure(b, {"scanpath=C:\\BIN\\NOSCAN"});
       },
       [](const SiftBoard& b) {
         return "scanpath= C:\\BIN\\NOSCAN" +
                HostAndError(b, "BIN/NOSCAN", "No such file or directory");
       },
       step::kCheckPrograms, Kept::kInPlace},
      {"the trashcan list cannot be read",
       [](const SiftBoard& b) {
         // Opens as a regular file, but the kernel answers its read at offset 0 with an I/O
         // error.
         fs::create_symlink("/proc/self/mem", b.Host("SIFT/TCAN.LST"));
         Configure(b, {"tcanpath=C:\\SIFT\\TCAN.LST"});
       },
       [](const SiftBoard& b) {
         return "file C:\\SIFT\\TCAN.LST" + HostAndError(b, "SIFT/TCAN.LST", "Input/output error");
       },
       step::kTrashcan},
      {"PCBOARD.DAT is missing", [](const SiftBoard& b) { b.Remove("PCB/PCBOARD.DAT"); },
       [](const SiftBoard&) { return std::string("error 0 at step 700"); }, step::kLocatePcboardDat,
       Kept::kInFailDirectory, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiftBoard board;
    fs::create_directory(board.Host("FAIL"));
    board.Write("UP/FILE.ZIP", kUpload);
    c.setup(board);
    const std::string fail_dir_before =
        fs::is_directory(board.Host("FAIL")) ? board.Read("FAIL/FILE.ZIP") : "";
    const sift_test::SiftResult result = board.RunLogged(board.StandardArgs());

    // Kept byte for byte, and guarded from the board.
    EXPECT_EQ(board.Read("PCB/PCBFail.Txt"), "There is a problem with FILE.ZIP\r\n");
    if (c.kept == Kept::kInFailDirectory) {
      EXPECT_EQ(board.Read("FAIL/FILE.ZIP"), kUpload);
      EXPECT_FALSE(board.Exists("UP/FILE.ZIP"));
    } else {
      EXPECT_EQ(board.Read("UP/FILE.ZIP"), kUpload);
      if (!fail_dir_before.empty()) {
        EXPECT_EQ(board.Read("FAIL/FILE.ZIP"), fail_dir_before);
      }
    }
    if (c.board_known) {
      EXPECT_NE(board.Read("PCB/UPDESC.1").find("| Sifter > " + std::string(sift::kHeldReason)),
                std::string::npos)
          << board.Read("PCB/UPDESC.1");
      EXPECT_NE(
          board.Read("LOG/CALLER1")
              .find(boardfiles::CallerLogRecord("      Sifter > FILE.ZIP held for the SysOp")),
          std::string::npos)
          << board.Read("LOG/CALLER1");
    }

    // The caller learns that the upload waits for the sysop, never that it failed a test.
    EXPECT_NE(result.console.find(sift::kHeldNotice), std::string::npos);
    EXPECT_NE(result.console.find(sift::kHeldNoticeSecond), std::string::npos);
    EXPECT_EQ(result.console.find("FAILED"), std::string::npos);
    EXPECT_EQ(result.console.find("File passed."), std::string::npos);
    EXPECT_FALSE(board.WorkDirLeft());

    // The sysop learns why, with the step.
    EXPECT_EQ(sift_test::FubarNumbers(board.ErrorLog()),
              std::vector<std::string>{StepText(c.step_code)});
    EXPECT_NE(board.ErrorLog().find("Held for the SysOp: "), std::string::npos);
    ASSERT_EQ(result.log_lines.size(), 1u);
    const std::string& line = result.log_lines.front();
    EXPECT_TRUE(line.starts_with("<12>")) << line;  // the user facility, warning
    EXPECT_NE(line.find(" sift["), std::string::npos) << line;
    EXPECT_NE(line.find("]: upload C:\\UP\\FILE.ZIP: held for the SysOp: "), std::string::npos)
        << line;
    EXPECT_NE(line.find(c.cause(board)), std::string::npos) << line;
    EXPECT_NE(line.find(" at step " + StepText(c.step_code) + " ("), std::string::npos) << line;
  }
}

}  // namespace
