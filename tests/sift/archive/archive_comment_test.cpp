// The archive comment replacement and the upload date, on real ZIP and ARJ archives through the
// comment adapters, the runner and the real archivers.
#include "sift/archive/archive_comment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sift/archive/upload_date.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"
#include "support/filetime.h"
#include "support/testenv.h"
#include "tests/sift/real_archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LocalMtime;
using testing_support::LocalStamp;
using testing_support::ReadFile;
using testing_support::SetLocalMtime;
using testing_support::WriteFile;

using real_archive_test::kArj;
using real_archive_test::Kind;
using real_archive_test::kLzh;
using real_archive_test::kZip;

// The fixture's settings feed the comment template: bbsname fills @SBBSNAME@, the blank-padded
// user name fills @SUSERNAME@, and the upload date is what the upload is stamped with once a
// comment is written.
class ArchiveComment : public real_archive_test::RealArchiveFixture {
 protected:
  void SetUp() override {
    RealArchiveFixture::SetUp();
    run_.config.recompath = "B:\\DOS-ZIPCOMMENT";
    run_.config.arjpath = "B:\\DOS-ARJ";
    run_.config.bbsname = "The Sample Board";
    // The trailing blanks do not reach the comment: the first test looks for "for JOHN CALLER"
    // followed straight by CRLF.
    run_.caller.user_name = "JOHN CALLER              ";
    // The date is read month first: "03-05-1996" is expected to become 5 March 1996, at 12:00
    // local time.
    run_.upload.date = "03-05-1996";
  }

  // Upload: C:\UP\FILE.<ext> made by the real archiver, carrying a foreign comment for a ZIP.
  void Upload(const Kind& kind) {
    MakeUpload(kind, {{"README.TXT", "The program's own read-me.\r\n"}});
    // A fixed, unrelated time lets the tests tell a restamped upload (1996-03-05 12:00) from one
    // left alone (2020-07-04 09:30).
    SetLocalMtime(Archive(), {2020, 7, 4, 9, 30, 0});
  }

  // Stored: the upload's bytes; both formats keep the comment as it was written.
  std::string Stored() const { return ReadFile(Archive()); }

  // The status row is read 3 + 34 = 37 characters wide, so the three-letter extension and the
  // whole result text are compared, trailing blanks included.
  std::string Row() const {
    return run_.screen.shadow().TextAt(sift::kCommentRow, sift::kResultColumn, 3 + kRowText.size());
  }
  static constexpr std::string_view kRowText = " file comment has been replaced.  ";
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
  // The same fixture serves both formats, so Upload rebuilds C:\UP\FILE.<ext> on each pass and the
  // previous pass's comment cannot carry over.
  for (const Kind* kind : {&kZip, &kArj}) {
    SCOPED_TRACE(kind->extension);
    Upload(*kind);
    // These two outcome fields are the text that @SPASSFAIL@ and @SFAILREASON@ are expected to
    // take.
    run_.outcome.pass_fail = "FAILED";
    run_.outcome.failed_test = "DATE checking";
    sift::ReplaceArchiveComment(run_);
    const std::string shown = Stored();
    EXPECT_NE(shown.find("Tested on The Sample Board for JOHN CALLER\r\n"), std::string::npos)
        << shown;
    // The FILE_ID.DIZ lines follow the template after one empty line. ESC, tab and bell each turn
    // into a single blank, so "Great tool", ESC "[2J", tab, "v1", bell becomes "Great tool [2J v1
    // ".
    EXPECT_NE(shown.find(run_.upload.name + " FAILED DATE checking\r\n\r\nGreat tool [2J v1 \r\n"
                                            "\xc4\xc4 by me \xc4\xc4"),
              std::string::npos)
        << shown;
    // A template path writes a comment; only the banner word sets the flag.
    EXPECT_FALSE(run_.outcome.banner);
    EXPECT_EQ(Row(), std::string(kind->extension) + std::string(kRowText));
    EXPECT_FALSE(fs::exists(tmp_ / "NODE" / "comment.$$$"));
    // The upload is stamped with its start-up date at noon.
    EXPECT_EQ(LocalMtime(Archive()), (LocalStamp{1996, 3, 5, 12, 0, 0}));
  }
}

// With dizincomment on but no FILE_ID.DIZ, only the template is written: the default outcome gives
// "passed No errors found", and no empty separator line follows it.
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

// "SIFTER" is taken as a word, not as a file: the archive's bytes and time stay as they were, the
// banner flag is set, and the row still reports the comment as replaced.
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
  // An LZH upload gets nothing, whether from a template path or from the banner word, and an empty
  // commentpath does nothing even for a ZIP.
  const Case cases[] = {{&kLzh, "C:\\SIFT\\COMMENT.TPL"}, {&kLzh, "SIFTER"}, {&kZip, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind->extension) + " " + c.commentpath);
    Upload(*c.kind);
    run_.config.commentpath = c.commentpath;
    const std::string before = ReadFile(Archive());
    sift::ReplaceArchiveComment(run_);
    EXPECT_FALSE(run_.outcome.banner);
    EXPECT_EQ(ReadFile(Archive()), before);
    // Here the whole 37-character result area stays blank, extension included, and step_code stays
    // 0.
    EXPECT_EQ(Row(), std::string(3 + kRowText.size(), ' '));
    EXPECT_EQ(run_.step_code, 0);
  }
}

// The row says the comment was replaced only when the tool says it did: an archive the tool
// refuses keeps the row from claiming it.
TEST_F(ArchiveComment, ARefusedCommentIsNotShownAsReplaced) {
  WriteFile(tmp_ / "SIFT" / "COMMENT.TPL", "A comment\r\n");
  run_.config.commentpath = "C:\\SIFT\\COMMENT.TPL";
  for (const Kind* kind : {&kZip, &kArj}) {
    SCOPED_TRACE(kind->extension);
    Upload(*kind);
    // After the real archive is made, it is overwritten with plain text, so the comment tool
    // rejects it.
    WriteFile(Archive(), "not an archive at all");
    sift::ReplaceArchiveComment(run_);
    // The refusal text is padded to the same 34 characters as the success text, so it fully
    // overwrites that text on the row.
    EXPECT_EQ(Row(), std::string(kind->extension) + " file comment was not replaced.   ");
    EXPECT_EQ(ReadFile(Archive()), "not an archive at all");
  }
}

// RestoreUploadDate turns an MM-DD-YYYY date into local noon of that day. Any file will do; the
// upload need not be an archive.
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

// Bytes below 0x20, and 0x7F, each become one blank; bytes from 0x80 up are kept. For example, NUL
// inside "a\0b" gives "a b".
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
