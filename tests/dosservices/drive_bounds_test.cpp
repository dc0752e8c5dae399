// The mapped drives' bounds: every way the host layer writes a file, held against links that
// stay inside a drive and links that lead out of all of them (the "inside" test itself:
// path_within_test.cpp).
#include "dosservices/drive_bounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"
#include "dosservices/file_problem.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using dos::DosFile;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// Drive C: and drive D: are two directories of a temporary one; OUT beside them is reached by
// no drive letter.
class DriveBoundsTest : public ::testing::Test {
 protected:
  DriveBoundsTest()
      : drives_("DOSDRIVES", "C=" + (base_ / "C").string() + ";D=" + (base_ / "D").string()) {
    for (const char* dir : {"C/SUB", "D", "OUT"}) fs::create_directories(base_ / dir);
  }

  TempDir base_;
  ScopedEnv drives_;
};

// One way of writing a file; a DOS error code.
struct Writer {
  const char* what;
  std::function<int(std::string_view)> write;
};

int OpenAndWrite(std::string_view name, DosFile::Mode mode) {
  auto [error, file] = DosFile::Open(name, mode);
  return error != 0 ? error : file.Write("new");
}

const Writer kWriters[] = {
    {"open to create", [](std::string_view n) { return OpenAndWrite(n, DosFile::Mode::kCreate); }},
    {"open to append", [](std::string_view n) { return OpenAndWrite(n, DosFile::Mode::kAppend); }},
    {"open to read and write",
     [](std::string_view n) { return OpenAndWrite(n, DosFile::Mode::kReadWrite); }},
    {"open to read and write, creating",
     [](std::string_view n) { return OpenAndWrite(n, DosFile::Mode::kReadWriteCreate); }},
    {"open to read and append",
     [](std::string_view n) { return OpenAndWrite(n, DosFile::Mode::kReadAppend); }},
    {"AppendToFile", [](std::string_view n) { return dos::AppendToFile(n, "new"); }},
    {"WriteWholeFile", [](std::string_view n) { return dos::WriteWholeFile(n, "new"); }},
    {"ReplaceFile following the link",
     [](std::string_view n) { return dos::ReplaceFile(n, "new", dos::LinkTarget::kFollowLink); }},
};

// How a name of drive C: leads to its file: `link` (below C) points to `points_to`; the file
// written, when the link is followed, is `file` (below the temporary directory).
struct LinkCase {
  const char* what;
  const char* dos_name;
  const char* link;
  std::string points_to;  // absolute below the temporary directory, or relative as written
  const char* file;
  bool allowed;
};

TEST_F(DriveBoundsTest, EveryWriterFollowsOnlyLinksThatStayInsideADrive) {
  const fs::path base = base_.path();
  const LinkCase links[] = {
      {"a link into drive D:", "C:\\LOG", "LOG", (base / "D/real.log").string(), "D/real.log",
       true},
      {"a relative link inside C:", "C:\\LOG", "LOG", "SUB/real.log", "C/SUB/real.log", true},
      {"a link outside every drive", "C:\\LOG", "LOG", (base / "OUT/real.log").string(),
       "OUT/real.log", false},
      {"a relative link that climbs out of C:", "C:\\LOG", "LOG", "../OUT/real.log", "OUT/real.log",
       false},
      {"a linked directory outside every drive", "C:\\LOGS\\real.log", "LOGS",
       (base / "OUT").string(), "OUT/real.log", false},
      {"a chain through D: that ends outside", "C:\\LOG", "LOG", (base / "D/hop").string(),
       "OUT/real.log", false},
  };
  for (const Writer& writer : kWriters) {
    for (const LinkCase& link : links) {
      SCOPED_TRACE(std::string(writer.what) + ", " + link.what);
      WriteFile(base / link.file, "old");
      fs::create_symlink(link.points_to, base / "C" / link.link);
      if (std::string_view(link.what).starts_with("a chain")) {
        fs::create_symlink(base / "OUT/real.log", base / "D/hop");
      }

      const int error = writer.write(link.dos_name);
      if (link.allowed) {
        EXPECT_EQ(error, dos::kOk);
        EXPECT_NE(ReadFile(base / link.file), "old");
      } else {
        EXPECT_EQ(error, dos::kAccessDenied);
        EXPECT_EQ(ReadFile(base / link.file), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(base / "OUT"), fs::directory_iterator()), 1)
            << "nothing new beside the target";
      }
      EXPECT_TRUE(fs::is_symlink(base / "C" / link.link)) << "the link stays";
      fs::remove(base / "C" / link.link);
      fs::remove(base / "D/hop");
      fs::remove(base / link.file);
    }
  }
}

// A link to a file not there yet would create it outside: refused, nothing created.
TEST_F(DriveBoundsTest, ALinkToAMissingFileOutsideCreatesNothing) {
  fs::create_symlink(base_ / "OUT/new.log", base_ / "C/NEW.LOG");
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.what);
    EXPECT_EQ(writer.write("C:\\NEW.LOG"), dos::kAccessDenied);
    EXPECT_FALSE(fs::exists(base_ / "OUT/new.log"));
  }
}

// With C: unmapped the host root is a drive: every file is inside and links are followed as
// before.
TEST_F(DriveBoundsTest, WithCUnmappedEverythingIsInside) {
  ScopedEnv unmapped("DOSDRIVES", std::nullopt);
  const std::string name = "C:" + (base_ / "C/LOG").string();
  fs::create_symlink(base_ / "OUT/real.log", base_ / "C/LOG");
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.what);
    WriteFile(base_ / "OUT/real.log", "old");
    EXPECT_EQ(writer.write(name), dos::kOk);
    EXPECT_NE(ReadFile(base_ / "OUT/real.log"), "old");
  }
  EXPECT_EQ(dos::LinkOutsideDrives(base_ / "C/LOG"), std::nullopt);
}

// A name that reaches its file without a link is written wherever it lies: a current directory
// outside the drives keeps its SIFT.ERR.
TEST_F(DriveBoundsTest, NoLinkNoRefusalOutsideTheDrives) {
  testing_support::ScopedCwd cwd(base_ / "OUT");
  EXPECT_EQ(dos::AppendToFile("SIFT.ERR", "line\r\n"), dos::kOk);
  EXPECT_EQ(ReadFile(base_ / "OUT/SIFT.ERR"), "line\r\n");
  EXPECT_EQ(dos::LinkOutsideDrives(base_ / "OUT/SIFT.ERR"), std::nullopt);
}

// Replacing a link (the default) never writes its target; the new file still may not land in a
// linked directory outside the drives.
TEST_F(DriveBoundsTest, ReplacingTheLinkItself) {
  WriteFile(base_ / "OUT/real.log", "old");
  fs::create_symlink(base_ / "OUT/real.log", base_ / "C/LOG");
  EXPECT_EQ(dos::ReplaceFile("C:\\LOG", "new"), dos::kOk);
  EXPECT_FALSE(fs::is_symlink(base_ / "C/LOG"));
  EXPECT_EQ(ReadFile(base_ / "C/LOG"), "new");
  EXPECT_EQ(ReadFile(base_ / "OUT/real.log"), "old");

  fs::create_symlink(base_ / "OUT", base_ / "C/LOGS");
  EXPECT_EQ(dos::ReplaceFile("C:\\LOGS\\real.log", "new"), dos::kAccessDenied);
  EXPECT_EQ(ReadFile(base_ / "OUT/real.log"), "old");
}

// The refusal reads as what it is in the logs: the link and where it leads.
TEST_F(DriveBoundsTest, TheProblemNamesTheLinkAndItsTarget) {
  WriteFile(base_ / "OUT/real.log", "old");
  fs::create_symlink(base_ / "OUT/real.log", base_ / "C/LOG");
  ASSERT_EQ(dos::AppendToFile("C:\\LOG", "new"), dos::kAccessDenied);
  const dos::FileProblem problem = dos::DescribeFileProblem("C:\\LOG", dos::kAccessDenied);
  EXPECT_EQ(problem.host_path, (base_ / "C/LOG").string());
  EXPECT_EQ(problem.error_text, "a symbolic link to " + (base_ / "OUT/real.log").string() +
                                    ", outside every DOSDRIVES directory");
  const std::optional<dos::LinkEscape> escape = dos::LinkOutsideDrives(base_ / "C/LOG");
  ASSERT_TRUE(escape);
  EXPECT_EQ(escape->link, base_ / "C/LOG");
  EXPECT_EQ(escape->target, base_ / "OUT/real.log");
}

}  // namespace
