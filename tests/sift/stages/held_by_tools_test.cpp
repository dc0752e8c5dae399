// When a real tool cannot do its job (it is not installed, the scanner has no database, the
// disk is full), the upload is held for the sysop: never passed untested, never blamed. sift runs
// end to end here through serl, the real adapters and the real archivers and ClamAV.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/process.h"
#include "support/small_disk.h"
#include "support/testenv.h"
#include "tests/sift/real_tools_board.h"

namespace {

namespace fs = std::filesystem;
using sift_test::ArchiveFormat;
using sift_test::kArchiveFormats;

using HeldByToolsTest = sift_test::RealToolsBoard;

// A PATH with every real tool the adapters run, except the ones left out.
std::string PathWithout(const fs::path& dir, const std::vector<std::string>& left_out) {
  fs::create_directories(dir);
  for (const char* tool :
       {"unzip", "zip", "arj", "lha", "lhasa", "jlha", "clamscan", "clamdscan", "freshclam"}) {
    if (std::find(left_out.begin(), left_out.end(), tool) != left_out.end()) continue;
    if (std::optional<fs::path> found = dos::FindOnPath(tool)) {
      fs::create_symlink(*found, dir / tool);
    }
  }
  return "PATH=" + dir.string();
}

// The board after a held upload: kept byte for byte, not posted, the caller not blamed.
void ExpectHeld(const sift_test::SiftBoard& board, const std::string& name,
                const std::string& bytes, const sift_test::SiftResult& result) {
  EXPECT_EQ(board.Read("PCB/PCBFail.Txt"), "There is a problem with " + name + "\r\n");
  EXPECT_EQ(board.Exists("FAIL/" + name) ? board.Read("FAIL/" + name) : board.Read("UP/" + name),
            bytes);
  EXPECT_NE(board.Read("LOG/CALLER1").find(name + " held for the SysOp"), std::string::npos);
  EXPECT_NE(board.Read("PCB/UPDESC.1").find("| Sifter > Held for SysOp - test could not run"),
            std::string::npos);
  EXPECT_NE(result.console.find("Your upload is held for the SysOp"), std::string::npos);
  for (const char* blame :
       {"FAILED CRC CHECKING", "VIRUS DETECTED", "File passed.", "No virus infection detected"}) {
    EXPECT_EQ(result.console.find(blame), std::string::npos) << blame;
  }
  EXPECT_NE(board.ErrorLog().find("Held for the SysOp: "), std::string::npos) << board.ErrorLog();
}

TEST_F(HeldByToolsTest, AMissingRealToolHoldsTheUpload) {
  struct Case {
    std::string extension;
    std::vector<std::string> left_out;
    std::string named;  // in SIFT.ERR's held line
  };
  const Case cases[] = {
      {"ZIP", {"unzip"}, "unzippath= C:\\BIN\\DOS-UNZIP"},
      {"ARJ", {"arj"}, "arjpath= C:\\BIN\\DOS-ARJ"},
      {"LZH", {"lha", "lhasa", "jlha"}, "lhapath= C:\\BIN\\DOS-LHA"},
      {"ZIP", {"clamscan", "clamdscan"}, "scanpath= C:\\BIN\\DOS-SCAN"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension + " without " + c.left_out.front());
    const ArchiveFormat& format =
        *std::find_if(kArchiveFormats.begin(), kArchiveFormats.end(),
                      [&](const ArchiveFormat& f) { return f.extension == c.extension; });
    const std::string stem = "T" + std::to_string(++number);
    const std::string name = stem + "." + c.extension;
    fs::rename(Pack(format, stem, {{"README.TXT", "read me\r\n"}}), board_.Host("UP/" + name));
    const std::string bytes = board_.Read("UP/" + name);
    const std::string path = PathWithout(board_.Host("PATH" + std::to_string(number)), c.left_out);
    const sift_test::SiftResult result = RunOn(name, {path});
    ExpectHeld(board_, name, bytes, result);
    EXPECT_NE(board_.ErrorLog().find(c.named), std::string::npos) << board_.ErrorLog();
    board_.Write("LOG/CALLER1", "");
    board_.Remove("NODE/SIFT.ERR");
  }
}

TEST_F(HeldByToolsTest, AScannerWithoutADatabaseHoldsTheUpload) {
  fs::create_directories(board_.Host("EMPTYDB"));
  struct Case {
    std::string label;
    std::vector<std::string> environment;
    std::string scanparms;
  };
  const Case cases[] = {
      // Only the suite's test signature, and the sysop has not opted in to it.
      {"no real database", {"SIFT_SCAN_TEST_SIGNATURE_ONLY="}, "none"},
      {"an empty database directory", {}, "--database=C:\\EMPTYDB"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = "SCAN" + std::to_string(++number) + ".ZIP";
    fs::rename(Pack(kArchiveFormats.front(), "S" + std::to_string(number),
                    {{"README.TXT", "read me\r\n"}}),
               board_.Host("UP/" + name));
    const std::string bytes = board_.Read("UP/" + name);
    config_.push_back("scanparms=" + c.scanparms);
    const sift_test::SiftResult result = RunOn(name, c.environment);
    config_.pop_back();
    ExpectHeld(board_, name, bytes, result);
    EXPECT_NE(board_.ErrorLog().find("scanpath= C:\\BIN\\DOS-SCAN: the scanner has no virus "
                                     "database (exit 207)"),
              std::string::npos)
        << board_.ErrorLog();
    board_.Write("LOG/CALLER1", "");
    board_.Remove("NODE/SIFT.ERR");
  }
}

TEST_F(HeldByToolsTest, AFullDiskHoldsTheUpload) {
  testing_support::SmallDisk disk(256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.why_not();
  // The work directory is on the full disk: the archive cannot be unpacked there.
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + " of a large text\r\n";
  fs::rename(Pack(kArchiveFormats.front(), "BIG", {{"BIG.TXT", big}}), board_.Host("UP/BIG.ZIP"));
  const std::string bytes = board_.Read("UP/BIG.ZIP");
  disk.Fill();
  board_.MapDrive('D', disk.path());
  const sift_test::SiftResult result = RunOn("BIG.ZIP", {"SIFTER=D:\\WORK"});
  ExpectHeld(board_, "BIG.ZIP", bytes, result);
  EXPECT_NE(board_.ErrorLog().find("the disk is full"), std::string::npos) << board_.ErrorLog();
}

}  // namespace
