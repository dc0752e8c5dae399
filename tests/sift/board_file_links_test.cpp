// Every board file sift appends to or rewrites, as a symbolic link: followed when it stays inside
// a mapped drive, refused (the report naming the link and its target) when it leads out of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/doserror.h"
#include "dosservices/file_problem.h"
#include "sift/errors/run_abort.h"
#include "sift/failure/board_reports.h"
#include "sift/failure/mark_description.h"
#include "sift/lifecycle/error_trap.h"
#include "sift/run/error_log.h"
#include "sift/run/upload_run.h"
#include "sift/stages/date_line.h"
#include "sift/stages/description_from_diz.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

const std::string kUpdesc = "FILE.ZIP         12345  12-16-26 typed\r\n";
const std::string kDoorNam = "C:\\UP\\FILE.ZIP\r\n| typed\r\n\r\n";

// One writer of a board file: the file (below drive C:) that is made a link, what its target
// holds before, and the DOS name a refusal reports (empty for SIFT.ERR, which never stops a run).
struct BoardWriter {
  const char* what;
  const char* file;
  std::string old_text;
  bool prodoor;
  std::string reported_name;
  std::function<void(sift::UploadRun&)> write;
};

const BoardWriter kWriters[] = {
    {"VIRUS.LOG", "NODE/VIRUS.LOG", "old\r\n", false, "VIRUS.LOG", sift::AppendVirusLog},
    {"SIFT.ERR", "NODE/SIFT.ERR", "old\r\n", false, "",
     [](sift::UploadRun&) { sift::NoteInErrorLog({"a note"}); }},
    {"UPDESC from FILE_ID.DIZ", "PCB/UPDESC.1", kUpdesc, false, "C:\\PCB\\UPDESC.1",
     sift::TakeDescriptionFromDiz},
    {"UPDESC date line", "PCB/UPDESC.1", kUpdesc, false, "C:\\PCB\\UPDESC.1", sift::AddDateLine},
    {"UPDESC mark", "PCB/UPDESC.1", kUpdesc, false, "C:\\PCB\\UPDESC.1", sift::MarkDescription},
    {"$DOOR.NAM from FILE_ID.DIZ", "PCB/$DOOR.NAM", kDoorNam, true, "C:\\PCB\\$DOOR.NAM",
     sift::TakeDescriptionFromDiz},
    {"$DOOR.NAM date line", "PCB/$DOOR.NAM", kDoorNam, true, "C:\\PCB\\$DOOR.NAM",
     sift::AddDateLine},
    {"$DOOR.NAM mark", "PCB/$DOOR.NAM", kDoorNam, true, "C:\\PCB\\$DOOR.NAM",
     sift::MarkDescription},
};

// Drive C: is the board (the current directory C:\NODE); OUT beside it is on no drive.
class BoardFileLinks : public ::testing::Test {
 protected:
  BoardFileLinks() {
    for (const char* dir : {"C/NODE/SIFT.DIR", "C/PCB", "C/UP", "C/KEEP", "OUT"}) {
      fs::create_directories(base_ / dir);
    }
    cwd_.emplace(base_ / "C/NODE");
  }

  // A run at the end of its tests, with FILE_ID.DIZ unpacked and a refusal's reason decided.
  void SetUpRun(bool prodoor) {
    run_.places.bbs_dir = "C:\\PCB\\";
    run_.places.work_dir = "C:\\NODE\\SIFT.DIR";
    run_.upload.name = "FILE.ZIP";
    run_.upload.path = run_.upload.spec = "C:\\UP\\FILE.ZIP";
    run_.upload.extension = "ZIP";
    run_.outcome.archive = archives::ArchiveKind::kZip;
    run_.outcome.newest_date = "05-06-1995";
    run_.outcome.oldest_date = "03-04-1993";
    run_.outcome.fail_reason = "Archive failed CRC or AV checking!";
    run_.config.dizindesc = "Y";
    run_.config.dateindesc = "Y";
    run_.door.prodoor = prodoor;
    run_.door.no_description = false;
    run_.door.description_path = prodoor ? "C:\\PCB\\$DOOR.NAM" : "C:\\PCB\\UPDESC.1";
    WriteFile(base_ / "C/NODE/SIFT.DIR/FILE_ID.DIZ", "A fine tool\r\n");
  }

  testing_support::TempDir base_;
  testing_support::ScopedEnv drives_{"DOSDRIVES", "C=" + (base_ / "C").string()};
  testing_support::ScopedEnv quiet_{"DOSCONSOLE", "raw"};
  std::optional<testing_support::ScopedCwd> cwd_;
  std::string console_;
  sift::UploadRun run_{[this](std::string_view bytes) { console_ += bytes; }};
};

TEST_F(BoardFileLinks, FollowedInsideTheDrivesRefusedOutside) {
  for (const BoardWriter& writer : kWriters) {
    for (const bool outside : {false, true}) {
      SCOPED_TRACE(std::string(writer.what) + (outside ? ", link outside" : ", link inside C:"));
      SetUpRun(writer.prodoor);
      const fs::path target = base_ / (outside ? "OUT" : "C/KEEP") / "target";
      WriteFile(target, writer.old_text);
      const fs::path link = base_ / "C" / writer.file;
      fs::create_symlink(target, link);

      testing::internal::CaptureStderr();
      std::optional<sift::RunAbort> refused;
      try {
        writer.write(run_);
      } catch (const sift::RunAbort& abort) {
        refused = abort;
      }
      const std::string stderr_text = testing::internal::GetCapturedStderr();

      EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
      const std::string leads_to =
          "a symbolic link to " + target.string() + ", outside every DOSDRIVES directory";
      if (!outside) {
        EXPECT_FALSE(refused);
        EXPECT_NE(ReadFile(target), writer.old_text);
        // Written where the link points: the target's own start is still there.
        EXPECT_TRUE(ReadFile(target).starts_with(writer.old_text.substr(0, 5)));
      } else {
        EXPECT_EQ(ReadFile(target), writer.old_text);
        EXPECT_EQ(std::distance(fs::directory_iterator(base_ / "OUT"), fs::directory_iterator()),
                  1);
        if (writer.reported_name.empty()) {
          EXPECT_FALSE(refused);
          EXPECT_NE(stderr_text.find(leads_to), std::string::npos) << stderr_text;
        } else {
          ASSERT_TRUE(refused);
          EXPECT_EQ(refused->file(), writer.reported_name);
          EXPECT_EQ(refused->dos_error(), dos::kAccessDenied);
          EXPECT_EQ(dos::DescribeFileProblem(refused->file(), refused->dos_error()).error_text,
                    leads_to);
        }
      }
      fs::remove(link);
      fs::remove(target);
      fs::remove(base_ / "C/NODE/DESC.TMP");
    }
  }
}

// Through the error trap, the refusal reaches SIFT.ERR with the link's host path and target.
TEST_F(BoardFileLinks, TheReportNamesTheLinkAndItsTarget) {
  SetUpRun(false);
  WriteFile(base_ / "OUT/target", kUpdesc);
  fs::create_symlink(base_ / "OUT/target", base_ / "C/PCB/UPDESC.1");
  sift::RunWithErrorTrap(run_, [&] { sift::AddDateLine(run_); });
  EXPECT_EQ(ReadFile(base_ / "OUT/target"), kUpdesc);
  EXPECT_NE(ReadFile(base_ / "C/NODE/SIFT.ERR")
                .find("file C:\\PCB\\UPDESC.1 (" + (base_ / "C/PCB/UPDESC.1").string() +
                      "): a symbolic link to " + (base_ / "OUT/target").string() +
                      ", outside every DOSDRIVES directory\r\n"),
            std::string::npos);
}

}  // namespace
