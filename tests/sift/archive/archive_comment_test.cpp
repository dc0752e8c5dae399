// The archive comment replacement and the upload date, on real ZIP and ARJ archives through the
// comment adapters, the runner and the real archivers.
#include "sift/archive/archive_comment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/process.h"
#include "sift/archive/upload_date.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"
#include "support/filetime.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LocalMtime;
using testing_support::LocalStamp;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::SetLocalMtime;
using testing_support::TempDir;
using testing_support::WriteFile;

struct Kind {
  const char* extension;
  std::vector<std::string> make;  // the real archiver's add command before archive and file
};

const Kind kZip{"ZIP", {"zip", "-q", "-j"}};
const Kind kArj{"ARJ", {"arj", "a", "-y", "-e"}};
const Kind kLzh{"LZH", {"jlha", "az"}};

class ArchiveComment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"UP", "SRC", "SIFT", "NODE/SIFT.DIR"}) {
      fs::create_directories(tmp_ / dir);
    }
    cwd_.emplace(tmp_ / "NODE");
    run_.places.work_dir = "C:\\NODE\\SIFT.DIR";
    run_.config.sshellpath = "B:\\SERL.EXE";
    run_.config.recompath = "B:\\DOS-ZIPCOMMENT";
    run_.config.arjpath = "B:\\DOS-ARJ";
    run_.config.bbsname = "The Sample Board";
    run_.caller.user_name = "JOHN CALLER              ";
    run_.upload.date = "03-05-1996";
  }

  // Upload: C:\UP\FILE.<ext> made by the real archiver, carrying a foreign comment for a ZIP.
  void Upload(const Kind& kind) {
    WriteFile(tmp_ / "SRC" / "README.TXT", "The program's own read-me.\r\n");
    const fs::path archive = tmp_ / "UP" / (std::string("FILE.") + kind.extension);
    std::vector<std::string> argv = kind.make;
    argv.push_back(archive.string());
    argv.push_back("README.TXT");
    ASSERT_EQ(Run(argv), 0) << kind.extension;
    SetLocalMtime(archive, {2020, 7, 4, 9, 30, 0});
    run_.outcome = {};
    run_.outcome.zip = kind.extension == std::string("ZIP");
    run_.outcome.arj = kind.extension == std::string("ARJ");
    run_.outcome.lzh = kind.extension == std::string("LZH");
    run_.upload.name = std::string("FILE.") + kind.extension;
    run_.upload.path = "C:\\UP\\" + run_.upload.name;
    run_.upload.extension = kind.extension;
  }

  fs::path Archive() const { return tmp_ / "UP" / run_.upload.name; }

  // Stored: the upload's bytes; both formats keep the comment as it was written.
  std::string Stored() const { return ReadFile(Archive()); }

  int Run(const std::vector<std::string>& argv) {
    dos::HostRunOptions options;
    options.working_directory = tmp_ / "SRC";
    options.stdout_path = tmp_ / "shown.out";
    options.stderr_to_stdout = true;
    return dos::RunHostProgram(argv, options);
  }

  std::string Row() const {
    return run_.screen.shadow().TextAt(sift::kCommentRow, sift::kResultColumn, 3 + kRowText.size());
  }
  static constexpr std::string_view kRowText = " file comment has been replaced.  ";

  TempDir tmp_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + tmp_.path().string() + ";B=" +
                                     testing_support::BinPath("serl").parent_path().string()};
  ScopedEnv quiet_{"DOSCONSOLE", "raw"};
  std::optional<ScopedCwd> cwd_;
  std::string console_;
  sift::UploadRun run_{[this](std::string_view bytes) { console_ += bytes; }};
};

TEST_F(ArchiveComment, TemplateWithMacrosAndFileIdDiz) {
  WriteFile(tmp_ / "SIFT" / "COMMENT.TPL",
            "Tested on @SBBSNAME@ for @SUSERNAME@\r\n@SFILENAME@ @SPASSFAIL@ @SFAILREASON@\r\n");
  // An escape sequence, a tab and a bell from the uploader's FILE_ID.DIZ become blanks; the
  // CP437 line characters stay.
  WriteFile(tmp_ / "NODE" / "SIFT.DIR" / "FILE_ID.DIZ",
            "Great tool\x1b[2J\tv1\x07\r\n\xc4\xc4 by me \xc4\xc4\r\n");
  run_.config.commentpath = "C:\\SIFT\\COMMENT.TPL";
  run_.config.dizincomment = "Y";
  for (const Kind* kind : {&kZip, &kArj}) {
    SCOPED_TRACE(kind->extension);
    Upload(*kind);
    run_.outcome.pass_fail = "FAILED";
    run_.outcome.failed_test = "DATE checking";
    sift::ReplaceArchiveComment(run_);
    const std::string shown = Stored();
    EXPECT_NE(shown.find("Tested on The Sample Board for JOHN CALLER\r\n"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find(run_.upload.name + " FAILED DATE checking\r\n\r\nGreat tool [2J v1 \r\n"
                                            "\xc4\xc4 by me \xc4\xc4"),
              std::string::npos)
        << shown;
    EXPECT_FALSE(run_.outcome.banner);
    EXPECT_EQ(Row(), std::string(kind->extension) + std::string(kRowText));
    EXPECT_FALSE(fs::exists(tmp_ / "NODE" / "comment.$$$"));
    // The upload is stamped with its start-up date at noon.
    EXPECT_EQ(LocalMtime(Archive()), (LocalStamp{1996, 3, 5, 12, 0, 0}));
  }
}

TEST_F(ArchiveComment, TemplateOnlyWhenThereIsNoFileIdDiz) {
  WriteFile(tmp_ / "SIFT" / "COMMENT.TPL", "@SFILENAME@ @SPASSFAIL@ @SFAILREASON@\r\n");
  run_.config.commentpath = "C:\\SIFT\\COMMENT.TPL";
  run_.config.dizincomment = "Y";
  Upload(kZip);
  sift::ReplaceArchiveComment(run_);
  const std::string shown = Stored();
  EXPECT_NE(shown.find("FILE.ZIP passed No errors found\r\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("found\r\n\r\n"), std::string::npos) << shown;
}

TEST_F(ArchiveComment, BannerWordOnlySetsTheFlag) {
  run_.config.commentpath = "SIFTER";
  for (const Kind* kind : {&kZip, &kArj}) {
    SCOPED_TRACE(kind->extension);
    Upload(*kind);
    const std::string before = ReadFile(Archive());
    sift::ReplaceArchiveComment(run_);
    EXPECT_TRUE(run_.outcome.banner);
    EXPECT_EQ(ReadFile(Archive()), before);
    EXPECT_EQ(Row(), std::string(kind->extension) + std::string(kRowText));
    EXPECT_EQ(LocalMtime(Archive()), (LocalStamp{2020, 7, 4, 9, 30, 0}));
  }
}

TEST_F(ArchiveComment, NothingForLzhOrWithoutCommentPath) {
  WriteFile(tmp_ / "SIFT" / "COMMENT.TPL", "A comment\r\n");
  struct Case {
    const Kind* kind;
    std::string commentpath;
  };
  const Case cases[] = {{&kLzh, "C:\\SIFT\\COMMENT.TPL"}, {&kLzh, "SIFTER"}, {&kZip, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind->extension) + " " + c.commentpath);
    Upload(*c.kind);
    run_.config.commentpath = c.commentpath;
    const std::string before = ReadFile(Archive());
    sift::ReplaceArchiveComment(run_);
    EXPECT_FALSE(run_.outcome.banner);
    EXPECT_EQ(ReadFile(Archive()), before);
    EXPECT_EQ(Row(), std::string(3 + kRowText.size(), ' '));
    EXPECT_EQ(run_.step_code, 0);
  }
}

TEST_F(ArchiveComment, RestoreUploadDateReadsTheStartUpDate) {
  struct Case {
    std::string date;
    LocalStamp stamp;
  };
  const Case cases[] = {
      {"03-05-1996", {1996, 3, 5, 12, 0, 0}},
      {"12-31-2026", {2026, 12, 31, 12, 0, 0}},
      {"01-01-1980", {1980, 1, 1, 12, 0, 0}},
  };
  WriteFile(tmp_ / "UP" / "FILE.TXT", "text");
  run_.upload.path = "C:\\UP\\FILE.TXT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    run_.upload.date = c.date;
    sift::RestoreUploadDate(run_);
    EXPECT_EQ(LocalMtime(tmp_ / "UP" / "FILE.TXT"), c.stamp);
  }
}

TEST(CommentDizLineTest, ControlCharactersBecomeBlanks) {
  struct Case {
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {std::string("a\0b", 3), "a b"},
      {"\x1b[2J\x7f\x1f", " [2J  "},
      {"\x80\xc4\xff", "\x80\xc4\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(sift::CommentDizLine(c.line), c.shown);
  }
}

}  // namespace
