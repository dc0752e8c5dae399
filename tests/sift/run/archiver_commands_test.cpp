// The archivers' command lines, one table by archive type and operation, byte for byte.
#include "sift/run/archiver_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "sift/errors/run_abort.h"

namespace {

using archives::ArchiveKind;
using sift::ArchiveOperation;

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
    ArchiveKind kind;
    ArchiveOperation operation;
    std::string operand;
    sift::ArchiverCall call;
  } cases[] = {
      {ArchiveKind::kZip, ArchiveOperation::kExtract, "C:\\WORK\\",
       sift::ArchiverCall{"C:\\BIN\\UNZIP", "-UNZIPPARMS -o C:\\UP\\X.ZIP C:\\WORK\\"}},
      {ArchiveKind::kLzh, ArchiveOperation::kExtract, "C:\\WORK\\",
       sift::ArchiverCall{"C:\\BIN\\LHA", " e /m C:\\UP\\X.ZIP C:\\WORK\\"}},
      {ArchiveKind::kArj, ArchiveOperation::kExtract, "C:\\WORK\\",
       sift::ArchiverCall{"C:\\BIN\\ARJ", " e -iy C:\\UP\\X.ZIP C:\\WORK\\"}},
      {ArchiveKind::kZip, ArchiveOperation::kAddFile, "C:\\SIFT\\AD.TXT",
       sift::ArchiverCall{"C:\\BIN\\ZIP", "-ZIPPARMS -a C:\\UP\\X.ZIP C:\\SIFT\\AD.TXT"}},
      {ArchiveKind::kLzh, ArchiveOperation::kAddFile, "C:\\SIFT\\AD.TXT",
       sift::ArchiverCall{"C:\\BIN\\LHA", " a C:\\UP\\X.ZIP C:\\SIFT\\AD.TXT"}},
      {ArchiveKind::kArj, ArchiveOperation::kAddFile, "C:\\SIFT\\AD.TXT",
       sift::ArchiverCall{"C:\\BIN\\ARJ", " a -e C:\\UP\\X.ZIP C:\\SIFT\\AD.TXT"}},
      {ArchiveKind::kZip, ArchiveOperation::kDeleteMember, "BBS.TXT",
       sift::ArchiverCall{"C:\\BIN\\ZIP", "-ZIPPARMS -d C:\\UP\\X.ZIP BBS.TXT"}},
      {ArchiveKind::kLzh, ArchiveOperation::kDeleteMember, "BBS.TXT",
       sift::ArchiverCall{"C:\\BIN\\LHA", " d -m C:\\UP\\X.ZIP BBS.TXT"}},
      {ArchiveKind::kArj, ArchiveOperation::kDeleteMember, "BBS.TXT",
       sift::ArchiverCall{"C:\\BIN\\ARJ", " d C:\\UP\\X.ZIP BBS.TXT"}},
      // The comment file comes first for ZIP, glued to -z for ARJ.
      {ArchiveKind::kZip, ArchiveOperation::kReplaceComment, "comment.$$$",
       sift::ArchiverCall{"C:\\BIN\\RECOMP", " -s comment.$$$ C:\\UP\\X.ZIP"}},
      {ArchiveKind::kArj, ArchiveOperation::kReplaceComment, "comment.$$$",
       sift::ArchiverCall{"C:\\BIN\\ARJ", " c C:\\UP\\X.ZIP -zcomment.$$$"}},
  };
  const sift::TesterConfig config = DistinctKeys();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(archives::ArchiveKindName(c.kind)) + " operation " +
                 std::to_string(static_cast<int>(c.operation)));
    const sift::ArchiverCall call =
        sift::ArchiverCommand(config, c.kind, c.operation, "C:\\UP\\X.ZIP", c.operand);
    EXPECT_EQ(call.path, c.call.path);
    EXPECT_EQ(call.arguments, c.call.arguments);
  }
}

// A name is put in as it is: one that looks like the table's own marks, or holds blanks and
// CP437 bytes, stays exactly that.
TEST(ArchiverCommandsTest, NamesAreNeverReadAsMarks) {
  const sift::TesterConfig config = DistinctKeys();
  const sift::ArchiverCall call =
      sift::ArchiverCommand(config, ArchiveKind::kArj, ArchiveOperation::kDeleteMember,
                            "C:\\UP\\{operand}.ARJ", "{archive} \x81{");
  EXPECT_EQ(call.arguments, " d C:\\UP\\{operand}.ARJ {archive} \x81{");
}

// An LZH archive has no comment, and a file that is no archive no command at all: a stage that
// asks for one ends the run in the error report instead of running something else.
TEST(ArchiverCommandsTest, WhatTheTableLacksEndsTheRun) {
  const struct {
    ArchiveKind kind;
    ArchiveOperation operation;
  } cases[] = {
      {ArchiveKind::kLzh, ArchiveOperation::kReplaceComment},
      {ArchiveKind::kNone, ArchiveOperation::kExtract},
      {ArchiveKind::kNone, ArchiveOperation::kAddFile},
      {ArchiveKind::kNone, ArchiveOperation::kDeleteMember},
      {ArchiveKind::kNone, ArchiveOperation::kReplaceComment},
  };
  const sift::TesterConfig config = DistinctKeys();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(archives::ArchiveKindName(c.kind)) + " operation " +
                 std::to_string(static_cast<int>(c.operation)));
    try {
      sift::ArchiverCommand(config, c.kind, c.operation, "C:\\UP\\X", "Y");
      ADD_FAILURE() << "a command";
    } catch (const sift::RunAbort& abort) {
      EXPECT_EQ(abort.error_number(), 5);
    }
  }
}

}  // namespace
