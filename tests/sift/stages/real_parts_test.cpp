// sift end to end on real archives made here, through serl and the real adapters (unzip, lha,
// arj, ClamAV, the TD0 tester) and the real pixspec; the board's files are checked after each
// run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using sift_test::SiftBoard;
using testing_support::ReadFile;
using testing_support::RunToolChecked;
using testing_support::WriteFile;

// The well-known antivirus test string. Packed as a member, it gives the real scanner a hit, and
// EicarFailsTheVirusScanAndIsLogged sets scanerrorlevel=1 so that hit takes the virus branch.
const std::string kEicar = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
// A 2x2 GIF87a picture: header, two-entry colour table, one image, trailer.
const std::string kGoodGif = std::string(
    "GIF87a\002\000\002\000\200\000\000\000\000\000\377\377\377,\000\000\000\000\002\000\002"
    "\000\000\002\002\204Q\000;",
    35);

class RealPartsTest : public ::testing::Test {
 protected:
  RealPartsTest() {
    for (const char* program : {"serl", "pixspec", "dos-unzip", "dos-arj", "dos-lha", "dos-scan",
                                "dos-delf", "dos-tdcheck", "dos-zip", "dos-zipcomment"}) {
      // Every path in the config such as C:\BIN\DOS-UNZIP is meant to reach a built program
      // through this host BIN directory, so each adapter the config names needs a link here.
      fs::create_symlink(testing_support::BinPath(program), board_.Host("BIN") / program);
    }
    fs::create_directories(src_);
    // The failure branches move the upload into FAIL, and ExpectFailed looks for it there, so the
    // directory must exist before the first run.
    fs::create_directories(board_.Host("FAIL"));
    // The okextensions line allows only ZIP, LZH, ARJ, GIF and TXT, so PROG.COM and SFX.EXE are
    // unaccepted unless a test appends its own okextensions line. The SFX test expects the later
    // line to take effect.
    config_ = sift_test::BaseConfigLines();
    for (const char* line :
         {"sshellpath=C:\\BIN\\SERL", "unzippath=C:\\BIN\\DOS-UNZIP", "lhapath=C:\\BIN\\DOS-LHA",
          "arjpath=C:\\BIN\\DOS-ARJ", "tdcheckpath=C:\\BIN\\DOS-TDCHECK",
          "scanpath=C:\\BIN\\DOS-SCAN", "delfpath=C:\\BIN\\DOS-DELF",
          "pixspecpath=C:\\BIN\\PIXSPEC", "okextensions=ZIP;LZH;ARJ;GIF;TXT"}) {
      config_.emplace_back(line);
    }
  }

  // Member: a file in the source directory, dated `days_old` days back.
  void Member(const std::string& name, const std::string& bytes, int days_old = 0) {
    WriteFile(src_ / name, bytes);
    // Archivers record this time for the member, so the age check sees it. days_old=400 sets the
    // file 9600 hours back, which TooOldZipFailsTheAgeCheck expects to be older than allowed.
    fs::last_write_time(src_ / name,
                        fs::file_time_type::clock::now() - std::chrono::hours(24 * days_old));
  }

  // Pack: an archive of source members into C:\UP (or elsewhere) with a real archiver.
  void Pack(const std::string& kind, const fs::path& archive,
            const std::vector<std::string>& members) {
    std::vector<std::string> argv;
    // -0 stores members uncompressed, so a flipped byte changes the member's data directly and
    // FlippedByteFailsTheCrcTest gets a CRC failure.
    if (kind == "zip") argv = {"zip", "-q", "-0", archive.string()};
    if (kind == "lzh") argv = {"lha", "aq", archive.string()};
    if (kind == "arj") argv = {"arj", "a", "-y", archive.string()};
    argv.insert(argv.end(), members.begin(), members.end());
    // The archiver runs inside src_, so members are named relative to it. The archive path is
    // absolute, so the result can land in the board's UP directory or anywhere else.
    RunToolChecked(src_, argv);
  }

  sift_test::SiftResult RunOn(const std::string& name) {
    // The config and the description are rewritten on every call, so several runs on one board
    // each see the current config_ and a fresh UPDESC.1.
    board_.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(config_));
    // The upload name is left-justified in a 33-character field, followed by the description. For
    // example, GOOD.ZIP fills columns 0 to 7 and spaces fill columns 8 to 32.
    board_.Write("PCB/UPDESC.1", std::string(33, ' ').replace(0, name.size(), name) +
                                     "A sample upload description\r\n");
    // The arguments are DOS paths: the upload in C:\UP, the PCB directory, then the SIFT
    // directory.
    return board_.Run({"C:\\UP\\" + name, "C:\\PCB", "C:\\SIFT"});
  }

  // ExpectFailed: the board's files after a failure branch.
  void ExpectFailed(const std::string& name, const std::string& log_phrase,
                    const std::string& reason) {
    // A failure is expected to do all of these: write PCBFail.Txt, log the phrase to the caller
    // log, append "| Sifter > reason" to the description, move the upload from UP into FAIL, log
    // no error and remove the work directory.
    EXPECT_EQ(board_.Read("PCB/PCBFail.Txt"), "There is a problem with " + name + "\r\n");
    EXPECT_NE(board_.Read("LOG/CALLER1").find("Sifter > " + name + log_phrase), std::string::npos);
    EXPECT_NE(board_.Read("PCB/UPDESC.1").find("| Sifter > " + reason), std::string::npos);
    EXPECT_TRUE(board_.Exists("FAIL/" + name));
    EXPECT_FALSE(board_.Exists("UP/" + name));
    EXPECT_EQ(board_.ErrorLog(), "");
    EXPECT_FALSE(board_.WorkDirLeft());
  }

  void ExpectPassed(const std::string& name, const sift_test::SiftResult& result) {
    EXPECT_FALSE(board_.Exists("PCB/PCBFail.Txt"));
    EXPECT_TRUE(board_.Exists("UP/" + name));
    EXPECT_FALSE(board_.Exists("FAIL/" + name));
    // A pass writes nothing to the caller log and leaves the upload in UP.
    EXPECT_EQ(board_.Read("LOG/CALLER1"), "");
    EXPECT_NE(result.console.find("File passed."), std::string::npos);
    EXPECT_EQ(board_.ErrorLog(), "");
    EXPECT_FALSE(board_.WorkDirLeft());
  }

  SiftBoard board_;
  // This is initialized from board_, so board_ must stay declared above it, because members are
  // built in declaration order.
  fs::path src_ = board_.Host("SRC");
  std::vector<std::string> config_;
};

TEST_F(RealPartsTest, GoodZipWithFileIdDizPasses) {
  Member("README.TXT", "A sample program.\r\n");
  Member("FILE_ID.DIZ", "Sample utility 1.0\r\n", 5000);  // its old date does not count
  Pack("zip", board_.Host("UP/GOOD.ZIP"), {"README.TXT", "FILE_ID.DIZ"});
  const auto result = RunOn("GOOD.ZIP");
  ExpectPassed("GOOD.ZIP", result);
  EXPECT_NE(result.console.find("GOOD.ZIP contains no errors."), std::string::npos);
  EXPECT_NE(result.console.find("Most recent file date: "), std::string::npos);
  EXPECT_NE(result.console.find("None detected."), std::string::npos);
}

TEST_F(RealPartsTest, ArjAndLzhPass) {
  Member("README.TXT", "A sample program.\r\n");
  Pack("arj", board_.Host("UP/GOOD.ARJ"), {"README.TXT"});
  Pack("lzh", board_.Host("UP/GOOD.LZH"), {"README.TXT"});
  // One board serves both runs. RunOn rewrites UPDESC.1 with each name, so the second run does not
  // see the first run's description.
  for (const std::string name : {"GOOD.ARJ", "GOOD.LZH"}) {
    SCOPED_TRACE(name);
    ExpectPassed(name, RunOn(name));
  }
}

TEST_F(RealPartsTest, FlippedByteFailsTheCrcTest) {
  Member("DATA.TXT", std::string(4000, 'a'));
  Pack("zip", board_.Host("UP/BAD.ZIP"), {"DATA.TXT"});
  std::string bytes = board_.Read("UP/BAD.ZIP");
  // Offset 100 lies past the 30-byte local header and the 8-byte name, inside the 4000 stored
  // bytes, as long as the extra field is under 62 bytes.
  bytes[100] = 'b';  // inside the stored member
  board_.Write("UP/BAD.ZIP", bytes);
  const auto result = RunOn("BAD.ZIP");
  ExpectFailed("BAD.ZIP", " failed integrity checking", "Archive failed CRC or AV checking!");
  EXPECT_NE(result.console.find("BAD.ZIP\a FAILED CRC CHECKING!"), std::string::npos);
}

TEST_F(RealPartsTest, TooOldZipFailsTheAgeCheck) {
  Member("OLD.TXT", "old\r\n", 400);
  Pack("zip", board_.Host("UP/OLD.ZIP"), {"OLD.TXT"});
  const auto result = RunOn("OLD.ZIP");
  // The reason text is only checked up to "is ", because the date that follows depends on the
  // clock.
  ExpectFailed("OLD.ZIP", " failed DATE checking", "Old - Newest file is ");
  EXPECT_NE(result.console.find(" OLDER THAN ALLOWED!  New: "), std::string::npos);
}

TEST_F(RealPartsTest, LzhHoldingADamagedZipFailsAsEmbedded) {
  Member("DATA.TXT", std::string(4000, 'a'));
  Pack("zip", src_ / "INNER.ZIP", {"DATA.TXT"});
  std::string inner = ReadFile(src_ / "INNER.ZIP");
  inner[100] = 'b';
  WriteFile(src_ / "INNER.ZIP", inner);
  Member("README.TXT", "outer\r\n");
  // The damaged ZIP is packed whole into an LZH. The outer archive tests fine, so the failure has
  // to come from testing the embedded archive, and that gives the "Recursed archive" reason.
  Pack("lzh", board_.Host("UP/OUTER.LZH"), {"INNER.ZIP", "README.TXT"});
  const auto result = RunOn("OUTER.LZH");
  ExpectFailed("OUTER.LZH", " failed integrity checking", "Recursed archive failed CRC/AV check!");
  EXPECT_NE(result.console.find("\a ARCHIVE FILE FAILED CRC CHECKING!"), std::string::npos);
}

TEST_F(RealPartsTest, EicarFailsTheVirusScanAndIsLogged) {
  Member("EICAR.COM", kEicar);
  Member("README.TXT", "readme\r\n");
  Pack("zip", board_.Host("UP/VIRUS.ZIP"), {"EICAR.COM", "README.TXT"});
  config_.emplace_back("scanerrorlevel=1");
  const auto result = RunOn("VIRUS.ZIP");
  ExpectFailed("VIRUS.ZIP", " failed VIRUS checking!", "FILE DELETED!  VIRUS DETECTED!");
  EXPECT_NE(result.console.find("VIRUS.ZIP\a VIRUS DETECTED!!!"), std::string::npos);
  // The virus log in NODE is expected to name the upload by its DOS path, with CRLF line ends.
  const std::string log = board_.Read("NODE/VIRUS.LOG");
  EXPECT_NE(log.find("VIRUS DETECTED! \r\nVirus found in C:\\UP\\VIRUS.ZIP\r\n"),
            std::string::npos);
}

TEST_F(RealPartsTest, Td0WithABadHeaderFails) {
  // The text does not form a valid header, so the TD0 tester rejects it. The ZIP around it is
  // sound, so only the TD0 branch can fail it.
  Member("DISK.TD0", "TD garbage that is no header");
  Member("README.TXT", "readme\r\n");
  Pack("zip", board_.Host("UP/DISK.ZIP"), {"DISK.TD0", "README.TXT"});
  const auto result = RunOn("DISK.ZIP");
  ExpectFailed("DISK.ZIP", " failed TD0 checking", ".TD0 failed TDCHECK testing!");
  EXPECT_NE(result.console.find("DISK.ZIP\a FAILED TD0 CHECKING!"), std::string::npos);
}

TEST_F(RealPartsTest, GifsThroughPixspec) {
  board_.Write("UP/GOOD.GIF", kGoodGif);
  ExpectPassed("GOOD.GIF", RunOn("GOOD.GIF"));

  // This is seven bytes, a GIF89a signature and one stray byte, too short to be a picture. Only
  // the console, PCBFail.Txt, the removal from UP and the error log are checked for this failure.
  board_.Write("UP/BAD.GIF", "GIF89a\x01");
  const auto result = RunOn("BAD.GIF");
  EXPECT_NE(result.console.find("BAD.GIF\a FAILED GIF TESTING!"), std::string::npos);
  EXPECT_EQ(board_.Read("PCB/PCBFail.Txt"), "There is a problem with BAD.GIF\r\n");
  EXPECT_FALSE(board_.Exists("UP/BAD.GIF"));
  EXPECT_EQ(board_.ErrorLog(), "");
}

TEST_F(RealPartsTest, SelfExtractorTestedOnlyWithExeAccepted) {
  Member("README.TXT", "A sample program.\r\n");
  Pack("zip", src_ / "PAYLOAD.ZIP", {"README.TXT"});
  // The loader is 2 + 30 + 26 + 40 = 98 bytes of non-archive data in front of the ZIP, so sift
  // must find the archive after an executable header.
  const std::string loader =
      "MZ" + std::string(30, '\0') + "PKWARE Inc. self-extractor" + std::string(40, '\0');
  WriteFile(src_ / "SFX.EXE", loader + ReadFile(src_ / "PAYLOAD.ZIP"));
  RunToolChecked(src_, {"zip", "-q", "-A", "SFX.EXE"});  // offsets fixed for the loader in front

  fs::copy_file(src_ / "SFX.EXE", board_.Host("UP/SFX.EXE"));
  config_.emplace_back("okextensions=ZIP;EXE");
  auto result = RunOn("SFX.EXE");
  ExpectPassed("SFX.EXE", result);
  EXPECT_NE(result.console.find("SFX.EXE passed CRC tests."), std::string::npos);

  // This line comes after ZIP;EXE and drops EXE, so the second run must reject the same file as
  // unaccepted.
  config_.emplace_back("okextensions=ZIP");
  result = RunOn("SFX.EXE");
  ExpectFailed("SFX.EXE", " is unaccepted format", "Unaccepted file format rejected!");
  EXPECT_NE(result.console.find("This file format is not accepted on this board..."),
            std::string::npos);
}

TEST_F(RealPartsTest, UnacceptedExtensionAndWildcardSpec) {
  board_.Write("UP/PROG.COM", "program");
  RunOn("PROG.COM");
  ExpectFailed("PROG.COM", " is unaccepted format", "Unaccepted file format rejected!");

  // A spec with a wildcard names no upload: nothing is moved or deleted.
  board_.Write("UP/KEEP.ZIP", "keep");
  // The PROG.COM failure left a PCBFail.Txt. Removing it first means its absence afterwards shows
  // that the wildcard run wrote none.
  board_.Remove("PCB/PCBFail.Txt");
  const auto result = board_.Run({"C:\\UP\\*.ZIP", "C:\\PCB", "C:\\SIFT"});
  EXPECT_NE(result.console.find("was not received."), std::string::npos);
  EXPECT_EQ(board_.Read("UP/KEEP.ZIP"), "keep");
  EXPECT_FALSE(board_.Exists("PCB/PCBFail.Txt"));
}

TEST_F(RealPartsTest, HostileMemberNamesReachNoShell) {
  for (const std::string name :
       {"$(touch PWNED)", "`touch PWNED2`", "a;touch PWNED3", "-rf", "sp ace.txt"}) {
    Member(name, "x");
  }
  // The "./" prefix keeps zip from reading "-rf" as an option. The other names carry shell
  // substitution, a backquote command, a semicolon and a space.
  Pack("zip", board_.Host("UP/NAMES.ZIP"),
       {"$(touch PWNED)", "`touch PWNED2`", "a;touch PWNED3", "./-rf", "sp ace.txt"});
  ExpectPassed("NAMES.ZIP", RunOn("NAMES.ZIP"));
  // rfind at position 0 tests for a name starting with PWNED. Finding none anywhere on the board
  // means no embedded touch command ran.
  for (const auto& entry : fs::recursive_directory_iterator(board_.root())) {
    EXPECT_EQ(entry.path().filename().string().rfind("PWNED", 0), std::string::npos)
        << entry.path();
  }
}

TEST_F(RealPartsTest, TrashcanOf101LinesEndsInTheErrorReport) {
  std::string list;
  // This builds 101 entries, ENTRY0 to ENTRY100, each ending in CRLF.
  for (int i = 0; i < 101; ++i) list += "ENTRY" + std::to_string(i) + "\r\n";
  board_.Write("SIFT/TCAN.LST", list);
  config_.emplace_back("tcanpath=C:\\SIFT\\TCAN.LST");
  Member("README.TXT", "readme\r\n");
  Pack("zip", board_.Host("UP/GOOD.ZIP"), {"README.TXT"});
  RunOn("GOOD.ZIP");
  // Exactly one error is expected in the error log, numbered 1400.
  EXPECT_EQ(sift_test::FubarNumbers(board_.ErrorLog()), std::vector<std::string>{"1400"});
  // A list the run cannot use is the board's fault: the upload is held, not blamed.
  EXPECT_TRUE(board_.Exists("FAIL/GOOD.ZIP"));
  EXPECT_TRUE(board_.Exists("PCB/PCBFail.Txt"));
  EXPECT_FALSE(board_.WorkDirLeft());
}

}  // namespace
