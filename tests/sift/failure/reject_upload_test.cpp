// The failure branches and the pass, run on a small board built in the test (drive C: is a
// temporary directory; the run's current directory is C:\NODE).
#include "sift/failure/reject_upload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/directory_lock.h"
#include "dosservices/text_lines.h"
#include "msgbase/base_check.h"
#include "msgbase/mbf.h"
#include "sift/boardfiles/caller_log.h"
#include "sift/errors/run_abort.h"
#include "sift/failure/failure_branches.h"
#include "sift/failure/pass_upload.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "support/childscript.h"
#include "support/recording_line.h"
#include "support/testenv.h"

namespace {

namespace step = sift::step;
using sift::FailBranch;

const std::string kUpload = "upload bytes\x1a\xff";
const std::string kUpdesc =
    std::string("FILE.ZIP") + std::string(25, ' ') + "A sample upload\r\n  and its second line\r\n";
const std::string kDoorNam =
    "C:\\UP\\OTHER.ZIP\r\n| other upload\r\n\r\n"
    "C:\\UP\\FILE.ZIP\r\n| A sample upload\r\n| and its second line\r\n\r\n"
    "C:\\UP\\LAST.ZIP\r\n| last upload\r\n\r\n";

std::string DoorNamMarked(const std::string& reason) {
  return "C:\\UP\\OTHER.ZIP\r\n| other upload\r\n\r\n"
         "C:\\UP\\FILE.ZIP\r\n| A sample upload\r\n| and its second line\r\n| Sifter > " +
         reason + "\r\n\r\nC:\\UP\\LAST.ZIP\r\n| last upload\r\n\r\n";
}

enum class Door { kPcboard, kProdoor };

class RejectUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests that run several cases call SetUp again for a fresh board.
    cwd_.reset();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      std::filesystem::remove_all(entry.path());
    }
    for (const char* name : {"PCB", "UP", "LOG", "FAIL", "BIN", "NODE/SIFT.DIR"}) {
      std::filesystem::create_directories(dir_ / name);
    }
    Write("PCB/UPDESC.1", kUpdesc);
    Write("PCB/$DOOR.NAM", kDoorNam);
    Write("LOG/CALLER1", "");
    Write("UP/FILE.ZIP", kUpload);
    Write("NODE/SIFT.DIR/MEMBER.TXT", "member");
    // The runner notes each command line it is handed.
    testing_support::WriteScript(dir_ / "BIN/RUNNER",
                                 "echo \"$@\" >> '" + (dir_ / "runner.log").string() + "'");
    drives_.emplace("DOSDRIVES", "C=" + dir_.path().string());
    cwd_ = std::make_unique<testing_support::ScopedCwd>(dir_ / "NODE");
  }

  // NewRun: a run after a failed test of C:\UP\FILE.ZIP, with graphics, not local.
  std::unique_ptr<sift::UploadRun> NewRun(Door door = Door::kPcboard, bool graphics = true) {
    console_.clear();
    auto run =
        std::make_unique<sift::UploadRun>([this](std::string_view text) { console_ += text; });
    run->screen.SetGraphics(graphics);
    run->places.bbs_dir = "C:\\PCB\\";
    run->places.work_dir = "C:\\NODE\\SIFT.DIR";
    // Locked as the start-up locks the work directory it made.
    run->places.work_dir_lock = dos::DirectoryLock::Take(run->places.work_dir);
    run->places.caller_log_path = "C:\\LOG\\CALLER1";
    run->places.caller_log_known = true;
    run->upload.spec = "C:\\UP\\FILE.ZIP";
    run->upload.path = "C:\\UP\\FILE.ZIP";
    run->upload.name = "FILE.ZIP";
    run->caller.bell = '\a';
    run->door.prodoor = door == Door::kProdoor;
    run->door.description_path =
        door == Door::kProdoor ? "C:\\PCB\\$DOOR.NAM" : "C:\\PCB\\UPDESC.1";
    run->config.faildir = "C:\\FAIL";
    run->config.sshellpath = "C:\\BIN\\RUNNER";
    run->config.delfpath = "C:\\BIN\\DELF";
    run->outcome.archive = archives::ArchiveKind::kZip;
    run->outcome.newest_date = "03-05-1994";
    run->outcome.trashcan_entry = "ADULT";
    run->outcome.duplicate_result = 2;
    return run;
  }

  void Write(std::string_view relative, std::string_view bytes) const {
    testing_support::WriteFile(dir_ / relative, bytes);
  }
  std::string Read(std::string_view relative) const {
    return Exists(relative) ? testing_support::ReadFile(dir_ / relative) : std::string();
  }
  bool Exists(std::string_view relative) const {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(dir_ / relative, error));
  }

  testing_support::TempDir dir_;
  std::optional<testing_support::ScopedEnv> drives_;
  std::unique_ptr<testing_support::ScopedCwd> cwd_;
  std::string console_;
};

constexpr unsigned char kBrightRed = 0x0C;
constexpr unsigned char kBlinkingRed = 0x8C;
constexpr unsigned char kYellow = 0x0E;
constexpr unsigned char kBrightWhite = 0x0F;
const std::string kRed = "\x1b[1;31;40m";
const std::string kMovedOffline = "THIS FILE WILL BE MOVED OFFLINE FOR EXAMINATION BY THE SYSOP";

struct BranchCase {
  FailBranch branch;
  const char* label;
  int step_code;
  int row;                    // status row, 0 for none
  int column;                 // status column
  std::string status_output;  // the status text as sent: position, colour, text with the bell
  int warning_column;         // 0 for no row-22 text
  std::string warning;
  std::string reason;
  std::string failed_test;  // empty: the row has no F step (the branch names its test itself)
  std::string log_text;
  bool fail_file;
  bool virus_log;
  bool empties_work_dir;
  std::string last_template;
};

std::vector<BranchCase> BranchCases() {
  return {
      {FailBranch::kAge, "age", step::kAgeRejection, 13, 38,
       "\x1b[13;38H" + kRed + "\a OLDER THAN ALLOWED!  New: 03-05-1994", 10, kMovedOffline,
       "Old - Newest file is 03-05-1994", "DATE checking",
       "      Sifter > FILE.ZIP failed DATE checking", true, false, false, "OldDate.Msg"},
      {FailBranch::kEmbeddedCrc, "embedded CRC", step::kEmbeddedZip, 14, 38,
       "\x1b[14;38H" + kRed + "\a ARCHIVE FILE FAILED CRC CHECKING!  ", 9, kMovedOffline,
       "Recursed archive failed CRC/AV check!", "CRC checking",
       "      Sifter > FILE.ZIP failed integrity checking", true, false, false, "ImbedCRC.Msg"},
      {FailBranch::kGif, "GIF", step::kGifRejection, 12, 39,
       "\x1b[12;39H" + kRed + "FILE.ZIP\a FAILED GIF TESTING!    ", 9, kMovedOffline,
       ".GIF file failed PIXSPEC testing!", "", "      Sifter > FILE.ZIP failed integrity checking",
       true, false, false, "GifFail.Msg"},
      {FailBranch::kCrc, "CRC", step::kCrcRejection, 12, 39,
       "\x1b[12;39H" + kRed + "FILE.ZIP\a FAILED CRC CHECKING!   ", 9, kMovedOffline,
       "Archive failed CRC or AV checking!", "CRC checking",
       "      Sifter > FILE.ZIP failed integrity checking", true, false, false, "FileCRC.Msg"},
      {FailBranch::kTrashcan, "trashcan", step::kTrashcanRejection, 12, 39,
       "\x1b[12;39H" + kRed + "\a\"ADULT\" FILES NOT ACCEPTED! ", 9, kMovedOffline,
       "\"ADULT\" FILES NOT ACCEPTED! ", "TRASHCAN rejection",
       "      Sifter > FILE.ZIP failed trashcan checking", true, false, false, "Trashcan.Msg"},
      {FailBranch::kTd0, "TD0", step::kDiskImageRejection, 15, 39,
       "\x1b[15;39H" + kRed + "FILE.ZIP\a FAILED TD0 CHECKING!          ", 9, kMovedOffline,
       ".TD0 failed TDCHECK testing!", "", "      Sifter > FILE.ZIP failed TD0 checking", true,
       false, true, "BadTD0.Msg"},
      {FailBranch::kVirus, "virus", step::kVirusRejection, 15, 39,
       "\x1b[15;39H" + kRed + "FILE.ZIP\a VIRUS DETECTED!!!          ", 9,
       "  DO NOT UPLOAD THIS FILE ELSEWHERE! - DO NOT RUN THIS FILE! ",
       "FILE DELETED!  VIRUS DETECTED!", "VIRUS DETECTED!",
       "      Sifter > FILE.ZIP failed VIRUS checking!", true, true, false, "SysVirus.Msg"},
      {FailBranch::kDuplicate, "duplicate", step::kDuplicateRejection, 0, 0, "", 0, "",
       "ZDCS - Partial duplicate", "ZDCS checking",
       "      Sifter > FILE.ZIP : ZDCS - Partial duplicate", false, false, false, "dupes.Msg"},
      {FailBranch::kUnaccepted, "unaccepted", step::kUnacceptedFormat, 0, 0, "", 0, "",
       "Unaccepted file format rejected!", "", "      Sifter > FILE.ZIP is unaccepted format", true,
       false, false, "UnAccept.Msg"},
  };
}

// The status text as the sysop sees it: the bell takes no cell.
std::string ShownText(const std::string& output) {
  std::string shown = output.substr(output.find('m') + 1);
  std::erase(shown, '\a');
  return shown;
}

TEST_F(RejectUploadTest, EveryBranchLeavesItsScreenAndFiles) {
  for (const BranchCase& c : BranchCases()) {
    for (const Door door : {Door::kPcboard, Door::kProdoor}) {
      SCOPED_TRACE(std::string(c.label) + (door == Door::kProdoor ? " ProDoor" : " PCBoard"));
      SetUp();  // a fresh board for each case
      auto run = NewRun(door);
      sift::RejectUpload(*run, c.branch);
      const sift::ShadowScreen& screen = run->screen.shadow();

      EXPECT_EQ(run->step_code, c.step_code);
      if (c.row != 0) {
        const std::string shown = ShownText(c.status_output);
        EXPECT_NE(console_.find(c.status_output), std::string::npos);
        EXPECT_EQ(screen.TextAt(c.row, c.column, static_cast<int>(shown.size())), shown);
        EXPECT_EQ(screen.At(c.row, c.column).attribute, kBrightRed);
        for (const int column : {4, 6}) {
          EXPECT_EQ(screen.At(c.row, column).character, 254);
          EXPECT_EQ(screen.At(c.row, column).attribute, kBlinkingRed);
        }
      }
      if (c.warning_column != 0) {
        EXPECT_EQ(screen.TextAt(22, c.warning_column, static_cast<int>(c.warning.size())),
                  c.warning);
        EXPECT_EQ(screen.At(22, c.warning_column).attribute, kBrightRed);
      } else {
        EXPECT_EQ(console_.find(kMovedOffline), std::string::npos);
      }
      // The virus branch rings twice before anything else.
      EXPECT_EQ(console_.starts_with("\a\a"), c.branch == FailBranch::kVirus);

      EXPECT_EQ(Read("PCB/PCBFail.Txt"), c.fail_file ? "There is a problem with FILE.ZIP\r\n" : "");
      EXPECT_EQ(Exists("PCB/PCBFail.Txt"), c.fail_file);
      EXPECT_EQ(Read("LOG/CALLER1"), boardfiles::CallerLogRecord(c.log_text));
      if (door == Door::kPcboard) {
        EXPECT_EQ(Read("PCB/UPDESC.1"),
                  kUpdesc + std::string(31, ' ') + "| Sifter > " + c.reason + "\r\n");
        EXPECT_EQ(Read("PCB/$DOOR.NAM"), kDoorNam);
      } else {
        EXPECT_EQ(Read("PCB/$DOOR.NAM"), DoorNamMarked(c.reason));
        EXPECT_EQ(Read("PCB/UPDESC.1"), kUpdesc);
        EXPECT_FALSE(Exists("NODE/Temp.$$$"));
      }
      EXPECT_EQ(run->outcome.fail_reason, c.reason);
      // Every refusal carries the FAILED word and a failed test's name, also the branches whose
      // row has no F step, so that no refusal's text reads "passed".
      EXPECT_EQ(run->outcome.pass_fail, "FAILED");
      const std::string unnamed = c.branch == FailBranch::kGif   ? "GIF testing"
                                  : c.branch == FailBranch::kTd0 ? "TD0 checking"
                                                                 : "Unaccepted file format";
      EXPECT_EQ(run->outcome.failed_test, c.failed_test.empty() ? unnamed : c.failed_test);
      EXPECT_FALSE(run->outcome.refusal.empty());
      EXPECT_EQ(run->outcome.template_name, c.last_template);

      EXPECT_FALSE(Exists("UP/FILE.ZIP"));
      EXPECT_EQ(Read("FAIL/FILE.ZIP"), kUpload);

      const std::vector<std::string> virus_log = dos::SplitTextLines(Read("NODE/VIRUS.LOG"));
      if (c.virus_log) {
        ASSERT_EQ(virus_log.size(), 3u);
        EXPECT_EQ(virus_log[0], "VIRUS DETECTED! ");
        EXPECT_EQ(virus_log[1], "Virus found in C:\\UP\\FILE.ZIP");
        EXPECT_EQ(virus_log[2].size(), 22u);  // MM-DD-YYYY at HH:MM:SS
        EXPECT_EQ(virus_log[2].substr(10, 4), " at ");
      } else {
        EXPECT_TRUE(virus_log.empty());
      }
      EXPECT_EQ(Read("runner.log"),
                c.empties_work_dir ? "C:\\BIN\\DELF C:\\NODE\\SIFT.DIR\\*.*\n" : "");
    }
  }
}

TEST_F(RejectUploadTest, UnacceptedFormatClearsTheScreenAndPauses) {
  auto run = NewRun();
  testing_support::RecordingLine line;
  run->screen.AttachCallerLine(&line);
  run->screen.SetRemoteOutput(true);
  sift::RejectUpload(*run, FailBranch::kUnaccepted);
  // A Linux terminal does not home the cursor on a clear: the caller gets the home with it, so
  // that the text starts at the top left there too.
  EXPECT_TRUE(line.All().starts_with("\x1b[2J\x1b[H" + kRed + "\aThis file format")) << line.All();
  const sift::ShadowScreen& screen = run->screen.shadow();
  EXPECT_EQ(screen.TextAt(1, 1, 49), "This file format is not accepted on this board...");
  EXPECT_EQ(screen.At(1, 1).attribute, kBrightRed);
  EXPECT_EQ(screen.TextAt(2, 1, 47), "File moved offline for evaluation by the SysOp.");
  EXPECT_EQ(screen.TextAt(3, 1, 49), "Please upload files compressed with PKZIP (.ZIP).");
  EXPECT_EQ(screen.At(3, 1).attribute, kYellow);
  // The clear goes first; the local console also homes the cursor after it.
  EXPECT_TRUE(console_.starts_with("\x1b[2J"));
  EXPECT_NE(console_.find(kRed + "\aThis file format"), std::string::npos);
  EXPECT_NE(console_.find("(.ZIP).\x1b[1;0m\n\r"), std::string::npos);
  EXPECT_NE(console_.find("\x1b[24;1H"), std::string::npos);
  EXPECT_EQ(screen.cursor_row(), 24);
}

TEST_F(RejectUploadTest, WithoutGraphicsOnlyPositionsAreSent) {
  auto run = NewRun(Door::kPcboard, /*graphics=*/false);
  sift::RejectUpload(*run, FailBranch::kCrc);
  EXPECT_EQ(console_,
            "\x1b[12;4H\xfe\x1b[12;6H\xfe"
            "\x1b[12;39HFILE.ZIP\a FAILED CRC CHECKING!   "
            "\x1b[22;9H" +
                kMovedOffline);
}

TEST_F(RejectUploadTest, LocalAndTestModes) {
  struct Case {
    const char* label;
    bool local;
    bool test;
    bool no_description;
    bool caller_log;
    bool marked;
  };
  const Case cases[] = {
      // Local mode: the fail file and the move as usual, but no log line and no mark.
      {"local", true, false, false, false, false},
      {"test", false, true, false, true, false},
      {"no description found", false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    auto run = NewRun();
    run->local_mode = c.local;
    run->test_mode = c.test;
    run->door.no_description = c.no_description;
    sift::RejectUpload(*run, FailBranch::kCrc);
    EXPECT_EQ(Read("PCB/PCBFail.Txt"), "There is a problem with FILE.ZIP\r\n");
    EXPECT_EQ(Read("LOG/CALLER1").empty(), !c.caller_log);
    EXPECT_EQ(Read("PCB/UPDESC.1") != kUpdesc, c.marked);
    EXPECT_FALSE(Exists("UP/FILE.ZIP"));
    EXPECT_EQ(Read("FAIL/FILE.ZIP"), kUpload);
  }
}

TEST_F(RejectUploadTest, MoveToTheFailDirectoryNeverLosesTheOnlyCopy) {
  struct Case {
    const char* label;
    std::string faildir;
    std::string old_copy;  // already in the fail directory, empty for none
    bool upload_kept;
    std::string fail_copy;  // FAIL/FILE.ZIP afterwards, empty for none
  };
  const Case cases[] = {
      {"first failure", "C:\\FAIL", "", false, kUpload},
      {"fail directory with a trailing backslash", "C:\\FAIL\\", "", false, kUpload},
      // A second failing upload of the same name: the first copy stays, the new one goes.
      {"name already in the fail directory", "C:\\FAIL", "first upload", false, "first upload"},
      // Without a fail directory no copy can be made: the upload stays, and no partial copy.
      {"fail directory missing", "C:\\NOFAIL", "", true, ""},
      // The upload already lies in the fail directory: it is its own copy.
      {"upload inside the fail directory", "C:\\UP", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    std::filesystem::remove(dir_ / "FAIL/FILE.ZIP");
    if (!c.old_copy.empty()) Write("FAIL/FILE.ZIP", c.old_copy);
    auto run = NewRun();
    run->config.faildir = c.faildir;
    sift::RejectUpload(*run, FailBranch::kCrc);
    EXPECT_EQ(Read("UP/FILE.ZIP"), c.upload_kept ? kUpload : "");
    EXPECT_EQ(Exists("UP/FILE.ZIP"), c.upload_kept);
    EXPECT_EQ(Read("FAIL/FILE.ZIP"), c.fail_copy);
    EXPECT_FALSE(Exists("NOFAIL"));
    // The rest of the branch still ran.
    EXPECT_EQ(Read("PCB/PCBFail.Txt"), "There is a problem with FILE.ZIP\r\n");
  }
}

TEST_F(RejectUploadTest, UnusableBoardFilesEndInTheErrorReport) {
  struct Case {
    const char* label;
    Door door;
    FailBranch branch;
    std::string door_nam;  // $DOOR.NAM content, for ProDoor cases
    std::string make_dir;  // a directory planted where a file is written
    std::string remove;    // a file removed before the branch
    int error_number;
    int step_code;
    std::string desc_after;  // the description file afterwards (ProDoor cases)
  };
  const std::string unclosed = "C:\\UP\\FILE.ZIP\r\n| A sample upload\r\n";
  const Case cases[] = {
      {"VIRUS.LOG not writable", Door::kPcboard, FailBranch::kVirus, "", "NODE/VIRUS.LOG", "", 75,
       step::kVirusRejection, ""},
      {"caller log not writable", Door::kPcboard, FailBranch::kAge, "", "LOG/CALLER1", "", 75,
       step::kAgeRejection, ""},
      {"PCBFail.Txt not writable", Door::kPcboard, FailBranch::kTd0, "", "PCB/PCBFail.Txt", "", 75,
       step::kDiskImageRejection, ""},
      {"description file gone", Door::kPcboard, FailBranch::kCrc, "", "", "PCB/UPDESC.1", 0,
       step::kMarkDescription, ""},
      // An entry that runs to the end of the list without its empty line.
      {"door list entry not closed", Door::kProdoor, FailBranch::kCrc, unclosed, "", "", 62,
       step::kMarkDescriptionProdoor, unclosed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    if (!c.door_nam.empty()) Write("PCB/$DOOR.NAM", c.door_nam);
    if (!c.make_dir.empty()) {
      std::filesystem::remove(dir_ / c.make_dir);
      std::filesystem::create_directory(dir_ / c.make_dir);
    }
    if (!c.remove.empty()) std::filesystem::remove(dir_ / c.remove);
    auto run = NewRun(c.door);
    try {
      sift::RejectUpload(*run, c.branch);
      ADD_FAILURE() << "no error report";
    } catch (const sift::RunAbort& abort) {
      EXPECT_EQ(abort.error_number(), c.error_number);
    }
    EXPECT_EQ(run->step_code, c.step_code);
    if (c.door == Door::kProdoor) {
      EXPECT_EQ(Read("PCB/$DOOR.NAM"), c.desc_after);
    }
    EXPECT_FALSE(Exists("NODE/Temp.$$$"));
  }
}

TEST_F(RejectUploadTest, DoorListWithoutTheEntryIsLeftAlone) {
  const std::string lists[] = {
      "C:\\UP\\OTHER.ZIP\r\n| other upload\r\n\r\n",
      // The entry line is the list's last line.
      "C:\\UP\\OTHER.ZIP\r\n| other upload\r\n\r\nC:\\UP\\FILE.ZIP\r\n",
  };
  for (const std::string& list : lists) {
    SCOPED_TRACE(list);
    SetUp();
    Write("PCB/$DOOR.NAM", list);
    auto run = NewRun(Door::kProdoor);
    sift::RejectUpload(*run, FailBranch::kCrc);
    EXPECT_EQ(Read("PCB/$DOOR.NAM"), list);
    EXPECT_FALSE(Exists("NODE/Temp.$$$"));
    EXPECT_EQ(Read("PCB/PCBFail.Txt"), "There is a problem with FILE.ZIP\r\n");
  }
}

TEST_F(RejectUploadTest, UpdescWithoutFinalLineEndGetsTheMarkOnItsOwnLine) {
  Write("PCB/UPDESC.1", "FILE.ZIP  description");
  auto run = NewRun();
  sift::RejectUpload(*run, FailBranch::kGif);
  EXPECT_EQ(Read("PCB/UPDESC.1"), "FILE.ZIP  description\r\n" + std::string(31, ' ') +
                                      "| Sifter > .GIF file failed PIXSPEC testing!\r\n");
}

TEST_F(RejectUploadTest, NamesWithControlCharactersAreBlankedOnScreenOnly) {
  std::filesystem::rename(dir_ / "UP/FILE.ZIP", dir_ / "UP/A\x1b[2JB.ZIP");
  auto run = NewRun(Door::kPcboard, /*graphics=*/false);
  run->upload.path = "C:\\UP\\A\x1b[2JB.ZIP";
  run->upload.name = "A\x1b[2JB.ZIP";
  sift::RejectUpload(*run, FailBranch::kCrc);
  EXPECT_EQ(console_.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(run->screen.shadow().TextAt(12, 39, 10), "A [2JB.ZIP");
  EXPECT_EQ(Read("PCB/PCBFail.Txt"), "There is a problem with A\x1b[2JB.ZIP\r\n");
  EXPECT_EQ(Read("FAIL/A\x1b[2JB.ZIP"), kUpload);
}

TEST_F(RejectUploadTest, TemplatesAndTheCommentJoinTheBranch) {
  // A message base for conference 0: PCBOARD.DAT line 31 names the conference-names file,
  // whose line 10 names the base.
  std::string dat;
  for (int line = 1; line <= 40; ++line)
    dat += (line == 31 ? "C:\\PCB\\CNAMES" : "") + std::string("\r\n");
  Write("PCB/PCBOARD.DAT", dat);
  std::string names;
  for (int line = 1; line <= 33; ++line)
    names += (line == 10 ? "C:\\MSGS\\MAIN" : "") + std::string("\r\n");
  Write("PCB/CNAMES", names);
  std::filesystem::create_directories(dir_ / "MSGS");
  std::string record1;
  for (int i = 0; i < 3; ++i) {
    const msgbase::Mbf zero = *msgbase::Mbf::FromWhole(0);
    record1.append(zero.bytes.begin(), zero.bytes.end());
  }
  Write("MSGS/MAIN", record1 + std::string(116, ' '));
  std::filesystem::create_directories(dir_ / "SIFT/MSG");
  Write("SIFT/MSG/UsrVirus.Msg", "@SFILENAME@ @SPASSFAIL@ @SFAILREASON@\r\n");
  Write("SIFT/MSG/SysVirus.Msg", "@SUSERNAME@ sent a virus\r\n");
  Write("SIFT/MSG/GifFail.Msg", "@SFILENAME@ [@SPASSFAIL@]\r\n");

  for (const FailBranch branch : {FailBranch::kVirus, FailBranch::kGif}) {
    auto run = NewRun();
    run->caller.user_name = "JOHN CALLER              ";
    run->config.msgdir = "C:\\SIFT\\MSG\\";
    run->config.sendusermsg = "Y";
    run->config.sendsysopmsg = "Y";
    run->config.commentpath = "SIFTER";
    if (branch == FailBranch::kGif) Write("UP/FILE.ZIP", kUpload);
    sift::RejectUpload(*run, branch);
    // The comment step of the virus branch marks the archive for the banner; the GIF branch
    // has none.
    EXPECT_EQ(run->outcome.banner, branch == FailBranch::kVirus);
  }
  std::vector<std::pair<std::string, std::string>> messages;
  const msgbase::CheckReport report = msgbase::CheckBase(
      "C:\\MSGS\\MAIN",
      [&](const msgbase::StoredMessage& m) {  // The text records end each line with 0xE3.
        messages.emplace_back(m.header.to, m.text_records.substr(0, m.text_records.find('\xe3')));
      });
  EXPECT_TRUE(report.clean());
  // The virus branch posts to the caller, then to the sysop, after setting FAILED; the GIF
  // branch, whose row has no F step, still says FAILED: a refusal never reads "passed".
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].first, "JOHN CALLER              ");
  EXPECT_EQ(messages[0].second, "FILE.ZIP FAILED VIRUS DETECTED!");
  EXPECT_EQ(messages[1].first, "SYSOP                    ");
  EXPECT_EQ(messages[1].second, "JOHN CALLER sent a virus");
  EXPECT_EQ(messages[2].second, "FILE.ZIP [FAILED]");
}

TEST_F(RejectUploadTest, PassShowsTheBottomLineAndWritesNothing) {
  auto run = NewRun();
  sift::PassUpload(*run);
  const std::string text = "     File passed.  Leaving the lab, thanks for uploading!    ";
  EXPECT_EQ(run->screen.shadow().TextAt(22, 10, static_cast<int>(text.size())), text);
  EXPECT_EQ(run->screen.shadow().At(22, 15).attribute, kBrightWhite);
  EXPECT_NE(console_.find("\x1b[22;10H\x1b[1;37;40m" + text + "\x1b[1;0m"), std::string::npos);
  EXPECT_FALSE(Exists("PCB/PCBFail.Txt"));
  EXPECT_EQ(Read("LOG/CALLER1"), "");
  EXPECT_EQ(Read("UP/FILE.ZIP"), kUpload);
  EXPECT_EQ(Read("PCB/UPDESC.1"), kUpdesc);
}

}  // namespace
