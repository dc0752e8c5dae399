// The archivers' command lines, one table by archive type and operation, byte for byte.
#include "sift/run/archiver_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sift/run/upload_run.h"

namespace {

using sift::ArchiveOperation;
using sift::Archiver;

// Every program key with its own value, so that a row naming the wrong key shows.
sift::TesterConfig DistinctKeys() {
  sift::TesterConfig config;
  config.unzippath = "C:\\BIN\\UNZIP";
  config.unzipparms = "-UNZIPPARMS";
  config.zippath = "C:\\BIN\\ZIP";
  config.zipparms = "-ZIPPARMS";
  config.lhapath = "C:\\BIN\\LHA";
  config.arjpath = "C:\\BIN\\ARJ";
  config.recompath = "C:\\BIN\\RECOMP";
  return config;
}

TEST(ArchiverCommandsTest, EveryTypeAndOperation) {
  const struct {
    Archiver archiver;
    ArchiveOperation operation;
    std::string operand;
    std::optional<sift::ArchiverCall> call;
  } cases[] = {
      {Archiver::kZip, ArchiveOperation::kExtract, "C:\\WORK\\",
       sift::ArchiverCall{"C:\\BIN\\UNZIP", "-UNZIPPARMS -o C:\\UP\\X.ZIP C:\\WORK\\"}},
      {Archiver::kLzh, ArchiveOperation::kExtract, "C:\\WORK\\",
       sift::ArchiverCall{"C:\\BIN\\LHA", " e /m C:\\UP\\X.ZIP C:\\WORK\\"}},
      {Archiver::kArj, ArchiveOperation::kExtract, "C:\\WORK\\",
       sift::ArchiverCall{"C:\\BIN\\ARJ", " e -iy C:\\UP\\X.ZIP C:\\WORK\\"}},
      {Archiver::kZip, ArchiveOperation::kAddFile, "C:\\SIFT\\AD.TXT",
       sift::ArchiverCall{"C:\\BIN\\ZIP", "-ZIPPARMS -a C:\\UP\\X.ZIP C:\\SIFT\\AD.TXT"}},
      {Archiver::kLzh, ArchiveOperation::kAddFile, "C:\\SIFT\\AD.TXT",
       sift::ArchiverCall{"C:\\BIN\\LHA", " a C:\\UP\\X.ZIP C:\\SIFT\\AD.TXT"}},
      {Archiver::kArj, ArchiveOperation::kAddFile, "C:\\SIFT\\AD.TXT",
       sift::ArchiverCall{"C:\\BIN\\ARJ", " a -e C:\\UP\\X.ZIP C:\\SIFT\\AD.TXT"}},
      {Archiver::kZip, ArchiveOperation::kDeleteMember, "BBS.TXT",
       sift::ArchiverCall{"C:\\BIN\\ZIP", "-ZIPPARMS -d C:\\UP\\X.ZIP BBS.TXT"}},
      {Archiver::kLzh, ArchiveOperation::kDeleteMember, "BBS.TXT",
       sift::ArchiverCall{"C:\\BIN\\LHA", " d -m C:\\UP\\X.ZIP BBS.TXT"}},
      {Archiver::kArj, ArchiveOperation::kDeleteMember, "BBS.TXT",
       sift::ArchiverCall{"C:\\BIN\\ARJ", " d C:\\UP\\X.ZIP BBS.TXT"}},
      // The comment file comes first for ZIP, glued to -z for ARJ.
      {Archiver::kZip, ArchiveOperation::kReplaceComment, "comment.$$$",
       sift::ArchiverCall{"C:\\BIN\\RECOMP", " -s comment.$$$ C:\\UP\\X.ZIP"}},
      {Archiver::kArj, ArchiveOperation::kReplaceComment, "comment.$$$",
       sift::ArchiverCall{"C:\\BIN\\ARJ", " c C:\\UP\\X.ZIP -zcomment.$$$"}},
      {Archiver::kLzh, ArchiveOperation::kReplaceComment, "comment.$$$", std::nullopt},
  };
  const sift::TesterConfig config = DistinctKeys();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.archiver) * 10 + static_cast<int>(c.operation));
    const std::optional<sift::ArchiverCall> call =
        sift::ArchiverCommand(config, c.archiver, c.operation, "C:\\UP\\X.ZIP", c.operand);
    ASSERT_EQ(call.has_value(), c.call.has_value());
    if (!call) continue;
    EXPECT_EQ(call->path, c.call->path);
    EXPECT_EQ(call->arguments, c.call->arguments);
  }
}

// A name is put in as it is: one that looks like the table's own marks, or holds blanks and
// CP437 bytes, stays exactly that.
TEST(ArchiverCommandsTest, NamesAreNeverReadAsMarks) {
  const sift::TesterConfig config = DistinctKeys();
  const std::optional<sift::ArchiverCall> call =
      sift::ArchiverCommand(config, Archiver::kArj, ArchiveOperation::kDeleteMember,
                            "C:\\UP\\{operand}.ARJ", "{archive} \x81{");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->arguments, " d C:\\UP\\{operand}.ARJ {archive} \x81{");
}

TEST(ArchiverCommandsTest, TheUploadsArchiver) {
  const struct {
    bool zip, lzh, arj;
    Archiver archiver;
  } cases[] = {{true, false, false, Archiver::kZip},
               {false, true, false, Archiver::kLzh},
               {false, false, true, Archiver::kArj},
               // None of them: ARJ, the last choice of every stage.
               {false, false, false, Archiver::kArj}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.archiver));
    sift::TestOutcome outcome;
    outcome.zip = c.zip;
    outcome.lzh = c.lzh;
    outcome.arj = c.arj;
    EXPECT_EQ(sift::UploadArchiver(outcome), c.archiver);
  }
}

}  // namespace
