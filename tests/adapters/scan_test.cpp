// dos-scan with the real scanner and the suite's own signature file, and dos-delf.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>

#include "adapter_fixture.h"
#include "adapters/clamd.h"
#include "adapters/scan_database.h"
#include "adapters/scan_options.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using adapter_test::RunAdapter;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// A clamd of the test's own, with the suite's test signature as its only database, listening on
// a socket in a temporary directory.
class PrivateClamd {
 public:
  PrivateClamd() {
    fs::create_directories(dir_ / "db");
    fs::copy_file(*adapters::OwnSignatureFile(), dir_ / "db" / "sift-test.ndb");
    WriteFile(config(), "LocalSocket " + (dir_ / "clamd.sock").string() + "\nDatabaseDirectory " +
                            (dir_ / "db").string() + "\nPidFile " + (dir_ / "clamd.pid").string() +
                            "\nTemporaryDirectory " + dir_.path().string() + "\nLogFile " +
                            (dir_ / "clamd.log").string() +
                            "\nAlertExceedsMax yes\nDisableCache yes\nMaxScanSize 400M\n"
                            "MaxFileSize 401M\nForeground no\n");
    // clamd returns once it has loaded its database and listens.
    EXPECT_EQ(adapter_test::RunTool(dir_.path(), {"clamd", "--config-file=" + config().string()}),
              0);
  }
  PrivateClamd(const PrivateClamd&) = delete;
  PrivateClamd& operator=(const PrivateClamd&) = delete;
  ~PrivateClamd() {
    const std::string pid = testing_support::ReadFile(dir_ / "clamd.pid");
    if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);
  }
  fs::path config() const { return dir_ / "clamd.conf"; }

 private:
  TempDir dir_;
};

// Every scan test runs with clamscan and with a clamd.
class Scan : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_ / "WORK" / "SUB" / "DEEPER");
    WriteFile(tmp_ / "WORK" / "CLEAN.TXT", "nothing to see");
    WriteFile(tmp_ / "WORK" / "SUB" / "PROG.EXE", "MZ not really a program");
    if (GetParam()) clamd_.emplace();
    config_.emplace("SIFT_CLAMD_CONFIG",
                    GetParam() ? clamd_->config().string() : (tmp_ / "no-clamd.conf").string());
  }
  TempDir tmp_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + tmp_.path().string()};
  std::optional<PrivateClamd> clamd_;
  std::optional<ScopedEnv> config_;
};

INSTANTIATE_TEST_SUITE_P(ClamscanAndClamd, Scan, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("Clamd") : std::string("Clamscan");
                         });

TEST_P(Scan, CleanDirectoryGivesZero) {
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 0) << run.output;
  // The summary shows which scanner ran: the daemon's client has no signature count.
  EXPECT_NE(run.output.find("Infected files: 0"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Known viruses") == std::string::npos, GetParam()) << run.output;
}

TEST_P(Scan, TestStringInANestedDirectoryGivesOne) {
  WriteFile(tmp_ / "WORK" / "SUB" / "DEEPER" / "odd name; $(x).com", adapter_test::Eicar());
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_NE(run.output.find("FOUND"), std::string::npos) << run.output;
  // Sysop options go to the scanner, their words in any case.
  const struct {
    const char* option;
    const char* absent;
  } options[] = {
      {"--no-summary", "SCAN SUMMARY"}, {"--NO-SUMMARY", "SCAN SUMMARY"}, {"-I", ": OK"}};
  for (const auto& o : options) {
    SCOPED_TRACE(o.option);
    run = RunAdapter(tmp_.path(), "dos-scan", {o.option, "C:\\WORK\\*.*"});
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_EQ(run.output.find(o.absent), std::string::npos) << run.output;
  }
}

TEST_P(Scan, LinkOutOfTheDirectoryIsNotFollowed) {
  fs::create_directories(tmp_ / "ELSEWHERE");
  WriteFile(tmp_ / "ELSEWHERE" / "EICAR.COM", adapter_test::Eicar());
  fs::create_symlink(tmp_ / "ELSEWHERE", tmp_ / "WORK" / "LINKDIR");
  fs::create_symlink(tmp_ / "ELSEWHERE" / "EICAR.COM", tmp_ / "WORK" / "LINK.COM");
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 0) << run.output;
}

TEST_P(Scan, MaskOtherThanAllScansTheMatchingFilesOnly) {
  WriteFile(tmp_ / "WORK" / "VIRUS.COM", adapter_test::Eicar());
  EXPECT_EQ(RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.TXT"}).code, 0);
  EXPECT_EQ(RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.COM"}).code, 1);
}

TEST_P(Scan, ErrorsGiveTwo) {
  const struct {
    const char* why;
    std::vector<std::string> args;
  } cases[] = {
      {"no argument", {}},
      {"a path where an option belongs", {"/", "C:\\WORK\\*.*"}},
      {"missing directory", {"C:\\NOWHERE\\*.*"}},
      {"option the scanner refuses", {"--no-such-option", "C:\\WORK\\*.*"}},
      {"option that scans nothing", {"--VERSION", "C:\\WORK\\*.*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(RunAdapter(tmp_.path(), "dos-scan", c.args).code, 2);
  }
}

// What the scanner cannot scan in full is refused: the test string after 101 MB of zeros (a
// small upload once packed) past a size limit, and archives nested 17 deep.
TEST_P(Scan, WhatCannotBeScannedInFullCountsAsInfected) {
  fs::create_directories(tmp_ / "SRC");
  WriteFile(tmp_ / "SRC" / "BIG.DAT", std::string(101 << 20, '\0') + adapter_test::Eicar());
  ASSERT_EQ(
      adapter_test::RunTool(
          tmp_ / "SRC", {"zip", "-q", "-9", (tmp_ / "WORK" / "UPLOAD.ZIP").string(), "BIG.DAT"}),
      0);
  fs::remove(tmp_ / "SRC" / "BIG.DAT");
  ASSERT_LT(fs::file_size(tmp_ / "WORK" / "UPLOAD.ZIP"), 200000u);
  // Within the default limits the member is scanned through.
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_NE(run.output.find("Sift.Test.EICAR"), std::string::npos) << run.output;
  if (!GetParam()) {
    // Past a sysop's limit (upper case, as the configuration hands it over) it is refused; the
    // scanner alone would scan the first 100 MB and call the member clean.
    run = RunAdapter(tmp_.path(), "dos-scan", {"--MAX-FILESIZE=100M", "C:\\WORK\\*.*"});
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("Heuristics.Limits.Exceeded"), std::string::npos) << run.output;
  }
  fs::remove(tmp_ / "WORK" / "UPLOAD.ZIP");

  // 16 levels pass first: the 17 levels that hold them must not pass on their account.
  const struct {
    int depth;
    std::string content;
    int code;
  } nests[] = {{16, "clean text", 0}, {3, adapter_test::Eicar(), 1}, {17, "clean text", 1}};
  for (const auto& nest : nests) {
    SCOPED_TRACE(nest.depth);
    std::string archive = adapter_test::ZipArchive({{"INNER.TXT", nest.content}}, 0);
    for (int level = 1; level < nest.depth; ++level) {
      archive = adapter_test::ZipArchive({{"LEVEL" + std::to_string(level) + ".ZIP", archive}}, 0);
    }
    WriteFile(tmp_ / "WORK" / "NESTED.ZIP", archive);
    run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
    EXPECT_EQ(run.code, nest.code) << run.output;
  }
  EXPECT_NE(run.output.find("Heuristics.Limits.Exceeded.MaxRecursion"), std::string::npos)
      << run.output;
}

// A clamd that would pass what it cannot scan is not used.
TEST(ScanClamd, DaemonThatFailsOpenIsNotUsed) {
  const struct {
    const char* config;
    bool closed;
  } cases[] = {
      {"AlertExceedsMax yes\nDisableCache yes\nMaxScanSize 400M\nMaxFileSize 401M\n", true},
      {"DisableCache yes\nMaxScanSize 400M\nMaxFileSize 401M\n", false},
      {"AlertExceedsMax yes\nMaxScanSize 400M\nMaxFileSize 401M\n", false},
      {"AlertExceedsMax yes\nDisableCache yes\n", false},  // defaults: 100M files, 400M scans
      {"AlertExceedsMax yes\nDisableCache yes\nMaxScanSize 100M\nMaxFileSize 100M\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    TempDir tmp;
    WriteFile(tmp / "clamd.conf", std::string("LocalSocket /nowhere\n") + c.config);
    auto settings = adapters::ReadClamdConfig(tmp / "clamd.conf");
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(!adapters::FailsClosedProblem(*settings).has_value(), c.closed);
  }
}

TEST(ScanOptions, WordsInAnyCaseAndLimitsThatFailClosed) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  fs::create_directories(tmp / "ClamDB");
  const struct {
    const char* given;
    std::string normalized;
  } cases[] = {
      {"--MAX-FILESIZE=50M", "--max-filesize=50m"},
      {"--NO-SUMMARY", "--no-summary"},
      {"-I", "-i"},
      {"-V", "-v"},  // verbose: upper case -V would print the version and scan nothing
      {"--DATABASE=C:\\CLAMDB", "--database=" + (tmp / "ClamDB").string()},
      {"-DC:\\CLAMDB", "-d" + (tmp / "ClamDB").string()},
      {"--EXCLUDE=\\.TXT$", "--exclude=\\.TXT$"},
      {"--DETECT-PUA=YES", "--detect-pua=yes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(adapters::NormalizeScanOption(c.given), c.normalized);
  }
  using Options = std::vector<std::string>;
  const Options head = {"--alert-exceeds-max=yes", "--disable-cache"};
  auto limits = [](Options options) {
    return Options(options.begin() + 2, options.begin() + 2 + 3);
  };
  EXPECT_EQ(limits(adapters::ScanLimitOptions({"-i"})),
            (Options{"-i", "--max-scansize=419430400", "--max-filesize=419430401"}));
  EXPECT_EQ(
      limits(adapters::ScanLimitOptions({"--max-filesize=800m", "--max-scansize=600m", "-i"})),
      (Options{"-i", "--max-scansize=629145600", "--max-filesize=629145601"}));
  const Options none = adapters::ScanLimitOptions({});
  EXPECT_EQ(Options(none.begin(), none.begin() + 2), head);
}

TEST_P(Scan, ScanWithTheTestSignatureAloneSaysSo) {
  // stdout and stderr apart: the warning goes to both.
  const fs::path out = tmp_ / "out.txt";
  const fs::path err = tmp_ / "err.txt";
  auto warned = [&](const std::vector<std::string>& options) {
    std::string command = "'" + testing_support::BinPath("dos-scan").string() + "'";
    for (const std::string& option : options) command += " '" + option + "'";
    command += " 'C:\\WORK\\*.*' >'" + out.string() + "' 2>'" + err.string() + "'";
    EXPECT_EQ(adapter_test::RunTool(tmp_.path(), {"sh", "-c", command}), 0);
    const bool on_out = ReadFile(out).find("no virus database") != std::string::npos;
    EXPECT_EQ(on_out, ReadFile(err).find("no virus database") != std::string::npos);
    return on_out;
  };
  if (GetParam()) {
    EXPECT_TRUE(warned({}));  // the daemon has the test signature only
    return;
  }
  EXPECT_EQ(warned({}), !adapters::SystemDatabaseDir().has_value());
  // A named database holding only the test signature is no virus database either.
  fs::create_directories(tmp_ / "ONLYTEST");
  fs::copy_file(*adapters::OwnSignatureFile(), tmp_ / "ONLYTEST" / "sift-test.ndb");
  EXPECT_TRUE(warned({"--DATABASE=C:\\ONLYTEST"}));
  // One that holds other signatures is.
  WriteFile(tmp_ / "ONLYTEST" / "board.ndb",
            "Board.Test:0:*:426f617264546573745369676e6174757265\n");
  EXPECT_FALSE(warned({"--DATABASE=C:\\ONLYTEST"}));
}

TEST(ScanDatabase, FindsTheOwnFileAndSeesNamedDatabases) {
  EXPECT_TRUE(adapters::OwnSignatureFile().has_value());
  EXPECT_TRUE(adapters::NamesDatabase({"--database=/srv/db"}));
  EXPECT_TRUE(adapters::NamesDatabase({"-i", "-d", "/srv/db"}));
  EXPECT_TRUE(adapters::NamesDatabase({"-d/srv/db"}));
  EXPECT_FALSE(adapters::NamesDatabase({"-i", "--detect-pua=yes"}));
  TempDir tmp;
  EXPECT_FALSE(adapters::SystemDatabaseDir(tmp.path()).has_value());
  WriteFile(tmp / "daily.cld", "x");
  EXPECT_EQ(adapters::SystemDatabaseDir(tmp.path()), tmp.path());
}

// The signature file lies beside the programs in the build tree and in a BIN directory they were
// copied to, and in <prefix>/share/sift when installed; beside wins.
TEST(ScanDatabase, OwnFileIsFoundBesideTheProgramOrInTheInstalledDataDirectory) {
  struct Case {
    const char* label;
    std::vector<std::string> files;  // below the temporary directory
    std::vector<std::string> dirs;
    const char* found;  // below the temporary directory; "" for none
  };
  const Case cases[] = {
      {"beside", {"bin/sift-test.ndb"}, {}, "bin/sift-test.ndb"},
      {"installed tree", {"share/sift/sift-test.ndb"}, {"bin"}, "share/sift/sift-test.ndb"},
      {"both: beside wins",
       {"bin/sift-test.ndb", "share/sift/sift-test.ndb"},
       {},
       "bin/sift-test.ndb"},
      {"neither", {"share/sift-test.ndb", "sift-test.ndb"}, {"bin"}, ""},
      {"a directory of that name", {}, {"bin/sift-test.ndb", "share/sift/sift-test.ndb"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir tmp;
    for (const std::string& dir : c.dirs) fs::create_directories(tmp / dir);
    for (const std::string& file : c.files) {
      fs::create_directories((tmp / file).parent_path());
      WriteFile(tmp / file, "Sift.Test:0:*:00\n");
    }
    const std::optional<fs::path> own = adapters::OwnSignatureFile(tmp / "bin");
    if (*c.found == '\0') {
      EXPECT_FALSE(own.has_value()) << *own;
    } else {
      EXPECT_EQ(own, tmp / c.found);
    }
  }
}

// An installed dos-scan, with the signature file only in <prefix>/share/sift, finds the test
// string; a real database named in the options keeps the system's out of the test.
TEST(ScanDatabase, InstalledScannerUsesTheSignatureFileOfItsDataDirectory) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  ScopedEnv no_clamd("SIFT_CLAMD_CONFIG", (tmp / "no-clamd.conf").string());
  fs::create_directories(tmp / "prefix" / "bin");
  fs::create_directories(tmp / "prefix" / "share" / "sift");
  fs::create_directories(tmp / "BOARDDB");
  fs::create_directories(tmp / "WORK");
  fs::copy_file(testing_support::BinPath("dos-scan"), tmp / "prefix" / "bin" / "dos-scan");
  fs::copy_file(*adapters::OwnSignatureFile(), tmp / "prefix" / "share" / "sift" / "sift-test.ndb");
  WriteFile(tmp / "BOARDDB" / "board.ndb", "Board.Test:0:*:426f617264546573745369676e6174757265\n");
  WriteFile(tmp / "WORK" / "EICAR.COM", adapter_test::Eicar());
  const std::vector<std::string> argv = {(tmp / "prefix" / "bin" / "dos-scan").string(),
                                         "--DATABASE=C:\\BOARDDB", "C:\\WORK\\*.*"};
  testing_support::CaughtRun run = testing_support::RunCatching(tmp.path(), argv, tmp / "out");
  EXPECT_EQ(run.exit_code, 1) << run.output;
  EXPECT_NE(run.output.find("FOUND"), std::string::npos) << run.output;
  // Without it the test string is not known: the scan is clean.
  fs::remove(tmp / "prefix" / "share" / "sift" / "sift-test.ndb");
  run = testing_support::RunCatching(tmp.path(), argv, tmp / "out");
  EXPECT_EQ(run.exit_code, 0) << run.output;
}

TEST(DosDelf, DeletesMatchingFilesOnly) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  fs::create_directories(tmp / "WORK" / "SUBDIR");
  fs::create_directories(tmp / "KEEP");
  WriteFile(tmp / "WORK" / "A.TXT", "a");
  WriteFile(tmp / "WORK" / ".hidden", "h");
  WriteFile(tmp / "WORK" / "ro.dat", "r");
  fs::permissions(tmp / "WORK" / "ro.dat", fs::perms::owner_read, fs::perm_options::replace);
  WriteFile(tmp / "WORK" / "SUBDIR" / "INNER.TXT", "i");
  WriteFile(tmp / "KEEP" / "TARGET.TXT", "t");
  fs::create_symlink(tmp / "KEEP" / "TARGET.TXT", tmp / "WORK" / "LINK.TXT");

  EXPECT_EQ(RunAdapter(tmp.path(), "dos-delf", {"C:\\WORK\\*.*"}).code, 0);
  EXPECT_EQ(adapter_test::Entries(tmp / "WORK"),
            (std::vector<std::string>{"LINK.TXT -> " + (tmp / "KEEP" / "TARGET.TXT").string(),
                                      "SUBDIR", "SUBDIR/INNER.TXT"}));
  EXPECT_TRUE(fs::exists(tmp / "KEEP" / "TARGET.TXT"));
}

}  // namespace
