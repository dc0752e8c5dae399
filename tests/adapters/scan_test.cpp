// dos-scan with the real scanner and the suite's own signature file, and dos-delf.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "adapters/clamd.h"
#include "adapters/scan_database.h"
#include "adapters/scan_options.h"
#include "dosservices/tool_report.h"
#include "support/childscript.h"
#include "support/testenv.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using adapter_test::RunAdapter;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// A clamd of the test's own, with the suite's test signature as its only database, listening on
// a socket in a temporary directory. It runs in the foreground as this test's child: clamd's own
// start in the background (the parent waits for a signal from the daemon) now and then loses
// that signal on a busy machine, and the start then hangs or fails.
class PrivateClamd {
 public:
  static constexpr const char* kFailsClosed =
      "AlertExceedsMax yes\nDisableCache yes\nMaxScanSize 400M\nMaxFileSize 401M\n";

  explicit PrivateClamd(const std::string& settings = kFailsClosed) {
    fs::create_directories(dir_ / "db");
    fs::copy_file(*adapters::OwnSignatureFile(), dir_ / "db" / "sift-test.ndb");
    WriteFile(config(), "LocalSocket " + (dir_ / "clamd.sock").string() + "\nDatabaseDirectory " +
                            (dir_ / "db").string() + "\nTemporaryDirectory " +
                            dir_.path().string() + "\nLogFile " + (dir_ / "clamd.log").string() +
                            "\n" + settings + "Foreground yes\n");
    Start();
  }
  PrivateClamd(const PrivateClamd&) = delete;
  PrivateClamd& operator=(const PrivateClamd&) = delete;
  ~PrivateClamd() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  fs::path config() const { return dir_ / "clamd.conf"; }

 private:
  void Start() {
    const std::optional<fs::path> clamd = dos::FindOnPath("clamd");
    ASSERT_TRUE(clamd.has_value());
    const std::string config_option = "--config-file=" + config().string();
    char* argv[] = {const_cast<char*>(clamd->c_str()), const_cast<char*>(config_option.c_str()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int spawned = posix_spawn(&pid_, clamd->c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    // Ready once it answers a ping (it loads its database first).
    for (int i = 0; i < 300; ++i) {
      if (adapter_test::RunTool(dir_.path(), {"clamdscan", config_option, "--ping", "1"}) == 0) {
        return;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        FAIL() << "clamd ended at its start: " << ReadFile(dir_ / "clamd.log");
      }
      usleep(100000);
    }
    FAIL() << "clamd does not answer: " << ReadFile(dir_ / "clamd.log");
  }

  TempDir dir_;
  pid_t pid_ = -1;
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

// A scan that could not be done is no verdict on the upload: a fault code, with its reason in
// the tool report.
TEST_P(Scan, ErrorsAreFaults) {
  ScopedEnv report("SIFT_TOOL_REPORT", (tmp_ / "report.txt").string());
  const struct {
    const char* why;
    std::vector<std::string> args;
    int code;
    const char* reason;
  } cases[] = {
      {"no argument", {}, 200, "a directory and wildcard expected"},
      {"a path where an option belongs", {"/", "C:\\WORK\\*.*"}, 200, "not a scanner option: /"},
      {"missing directory", {"C:\\NOWHERE\\*.*"}, 201, "directory to scan not found"},
      {"option the scanner refuses",
       {"--no-such-option", "C:\\WORK\\*.*"},
       208,
       "clamscan answered 2: clamscan reported an error"},
      {"option that scans nothing",
       {"--VERSION", "C:\\WORK\\*.*"},
       200,
       "the scanner would scan nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    WriteFile(tmp_ / "report.txt", "");
    auto run = RunAdapter(tmp_.path(), "dos-scan", c.args);
    EXPECT_EQ(run.code, c.code) << run.output;
    const dos::ToolReport report = dos::ParseToolReport(ReadFile(tmp_ / "report.txt"));
    ASSERT_EQ(report.faults.size(), 1u);
    EXPECT_NE(report.faults[0].find(std::string("dos-scan: ") + c.reason), std::string::npos)
        << report.faults[0];
    EXPECT_TRUE(report.viruses.empty());
  }
}

// Without SIFT_SCAN_TEST_SIGNATURE_ONLY=yes a scan with the test signature alone is refused:
// it would pass every real virus.
TEST_P(Scan, NoVirusDatabaseIsAFault) {
  if (!GetParam() && adapters::SystemDatabaseDir().has_value()) {
    GTEST_SKIP() << "this machine has a virus database in /var/lib/clamav";
  }
  ScopedEnv no_opt_in(testing_support::kScanTestSignatureOnly, std::nullopt);
  ScopedEnv report("SIFT_TOOL_REPORT", (tmp_ / "report.txt").string());
  WriteFile(tmp_ / "report.txt", "");
  WriteFile(tmp_ / "WORK" / "VIRUS.COM", adapter_test::Eicar());
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 207) << run.output;
  const dos::ToolReport parsed = dos::ParseToolReport(ReadFile(tmp_ / "report.txt"));
  ASSERT_EQ(parsed.faults.size(), 1u);
  // It says where it looked.
  const std::string& fault = parsed.faults[0];
  EXPECT_NE(fault.find("no virus database"), std::string::npos) << fault;
  EXPECT_NE(fault.find(GetParam() ? "clamd's DatabaseDirectory" : "/var/lib/clamav"),
            std::string::npos)
      << fault;
  EXPECT_NE(fault.find("SIFT_SCAN_TEST_SIGNATURE_ONLY=yes"), std::string::npos) << fault;
  // Nothing was scanned, and nothing is called infected or clean.
  EXPECT_EQ(run.output.find("FOUND"), std::string::npos) << run.output;
  EXPECT_TRUE(parsed.viruses.empty());
  // Any other value than "yes" is no opt-in either.
  ScopedEnv other(testing_support::kScanTestSignatureOnly, "1");
  EXPECT_EQ(RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"}).code, 207);
  ScopedEnv upper(testing_support::kScanTestSignatureOnly, "YES");
  EXPECT_EQ(RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"}).code, 1);
}

// A named database that is empty or damaged is a fault, the test signature opt-in or not.
TEST(ScanDatabaseFaults, EmptyOrDamagedDatabaseIsAFault) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  ScopedEnv config("SIFT_CLAMD_CONFIG", (tmp / "no-clamd.conf").string());
  ScopedEnv report("SIFT_TOOL_REPORT", (tmp / "report.txt").string());
  fs::create_directories(tmp / "WORK");
  fs::create_directories(tmp / "EMPTYDB");
  fs::create_directories(tmp / "BADCVD");
  fs::create_directories(tmp / "BADNDB");
  WriteFile(tmp / "WORK" / "VIRUS.COM", adapter_test::Eicar());
  WriteFile(tmp / "BADCVD" / "daily.cvd", "not a signed database at all");
  WriteFile(tmp / "BADNDB" / "board.ndb", "this line is no signature\n");
  const struct {
    const char* database;
    const char* why;
  } cases[] = {
      {"--DATABASE=C:\\EMPTYDB", "holds no signature file"},
      {"--DATABASE=C:\\NODB", "does not exist"},
      {"--DATABASE=C:\\BADCVD", "is damaged (no ClamAV-VDB header)"},
      {"--DATABASE=C:\\BADNDB", "could not load"},  // the scanner itself finds the damage
  };
  for (const bool opt_in : {true, false}) {
    ScopedEnv env(testing_support::kScanTestSignatureOnly,
                  opt_in ? std::optional<std::string>("yes") : std::nullopt);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.database) + (opt_in ? " with the opt-in" : ""));
      WriteFile(tmp / "report.txt", "");
      auto run = RunAdapter(tmp.path(), "dos-scan", {c.database, "C:\\WORK\\*.*"});
      const dos::ToolReport parsed = dos::ParseToolReport(ReadFile(tmp / "report.txt"));
      EXPECT_TRUE(run.code == 207 || run.code == 208) << run.code << run.output;
      ASSERT_EQ(parsed.faults.size(), 1u) << run.output;
      if (std::string(c.why) == "could not load") continue;
      EXPECT_EQ(run.code, 207);
      EXPECT_NE(parsed.faults[0].find(c.why), std::string::npos) << parsed.faults[0];
    }
  }
}

// A scanner that answers with an error (here a stand-in for clamscan) is a fault with its words;
// one that finds a virus and errs besides is still a find.
TEST(ScanDatabaseFaults, ScannerErrorIsAFaultWithTheScannersWords) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  ScopedEnv config("SIFT_CLAMD_CONFIG", (tmp / "no-clamd.conf").string());
  ScopedEnv report("SIFT_TOOL_REPORT", (tmp / "report.txt").string());
  ScopedEnv path("PATH", (tmp / "FAKEBIN").string() + ":" + *dos::GetEnv("PATH"));
  fs::create_directories(tmp / "WORK");
  fs::create_directories(tmp / "FAKEBIN");
  const struct {
    const char* script;
    int code;
  } cases[] = {
      {"echo 'ERROR: Can not open directory'; exit 2", 208},
      {"echo 'LibClamAV Error: out of memory'; exit 70", 209},
      {"echo \"$PWD/X.COM: Some.Virus FOUND\"; echo 'ERROR: read error'; exit 2", 1},
      {"kill -9 $$", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    WriteFile(tmp / "report.txt", "");
    testing_support::WriteScript(tmp / "FAKEBIN" / "clamscan", c.script);
    auto run = RunAdapter(tmp.path(), "dos-scan", {"C:\\WORK\\*.*"});
    EXPECT_EQ(run.code, c.code) << run.output;
    const dos::ToolReport parsed = dos::ParseToolReport(ReadFile(tmp / "report.txt"));
    if (c.code == 1) {
      EXPECT_TRUE(parsed.faults.empty());
      EXPECT_EQ(parsed.viruses, std::vector<std::string>{"Some.Virus"});
      continue;
    }
    ASSERT_EQ(parsed.faults.size(), 1u);
    EXPECT_EQ(parsed.faults[0].rfind("dos-scan: clamscan ", 0), 0u) << parsed.faults[0];
    if (c.code == 208) {
      EXPECT_NE(parsed.faults[0].find("ERROR: Can not open directory"), std::string::npos)
          << parsed.faults[0];
    }
    if (c.code == 255) {
      EXPECT_NE(parsed.faults[0].find("killed by signal 9"), std::string::npos) << parsed.faults[0];
    }
  }
  // No scanner at all.
  fs::remove(tmp / "FAKEBIN" / "clamscan");
  ScopedEnv bare_path("PATH", (tmp / "FAKEBIN").string());
  WriteFile(tmp / "report.txt", "");
  auto run = RunAdapter(tmp.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 204) << run.output;
  const dos::ToolReport parsed = dos::ParseToolReport(ReadFile(tmp / "report.txt"));
  ASSERT_EQ(parsed.faults.size(), 1u);
  EXPECT_NE(parsed.faults[0].find("cannot start clamscan: No such file or directory"),
            std::string::npos)
      << parsed.faults[0];
}

// Every distinct virus name goes into the tool report once, with the test signature alone
// (SIFT_SCAN_TEST_SIGNATURE_ONLY=yes, as all tests run) and with a real database beside it.
TEST_P(Scan, VirusNamesGoIntoTheToolReport) {
  ScopedEnv report("SIFT_TOOL_REPORT", (tmp_ / "report.txt").string());
  WriteFile(tmp_ / "report.txt", "");
  WriteFile(tmp_ / "WORK" / "ONE.COM", adapter_test::Eicar());
  WriteFile(tmp_ / "WORK" / "SUB" / "TWO.COM", adapter_test::Eicar());
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_NE(run.output.find("no virus database"), std::string::npos) << run.output;
  dos::ToolReport parsed = dos::ParseToolReport(ReadFile(tmp_ / "report.txt"));
  EXPECT_TRUE(parsed.faults.empty());
  ASSERT_EQ(parsed.viruses.size(), 1u) << ReadFile(tmp_ / "report.txt");
  EXPECT_EQ(parsed.viruses[0].rfind("Sift.Test.EICAR", 0), 0u) << parsed.viruses[0];
  if (GetParam()) return;
  // A database of the sysop's own with a second signature: two names, each once.
  fs::create_directories(tmp_ / "DB");
  WriteFile(tmp_ / "DB" / "board.ndb", "Board.Test:0:*:426f617264546573745369676e6174757265\n");
  WriteFile(tmp_ / "WORK" / "THREE.TXT", "xx BoardTestSignature xx");
  WriteFile(tmp_ / "report.txt", "");
  ScopedEnv no_opt_in(testing_support::kScanTestSignatureOnly, std::nullopt);
  run = RunAdapter(tmp_.path(), "dos-scan", {"--DATABASE=C:\\DB", "C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_EQ(run.output.find("no virus database"), std::string::npos) << run.output;
  parsed = dos::ParseToolReport(ReadFile(tmp_ / "report.txt"));
  ASSERT_EQ(parsed.viruses.size(), 2u) << ReadFile(tmp_ / "report.txt");
  std::sort(parsed.viruses.begin(), parsed.viruses.end());
  EXPECT_EQ(parsed.viruses[0].rfind("Board.Test", 0), 0u);
  EXPECT_EQ(parsed.viruses[1].rfind("Sift.Test.EICAR", 0), 0u);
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

// A clamd that would pass what it cannot scan is not used, and every reason is named at once.
TEST(ScanClamd, DaemonThatFailsOpenIsNotUsed) {
  const struct {
    const char* config;
    std::vector<std::string> problems;  // a piece of each reason, in order
  } cases[] = {
      {"AlertExceedsMax yes\nDisableCache yes\nMaxScanSize 400M\nMaxFileSize 401M\n", {}},
      // clamd's own booleans: yes/true/1 and no/false/0, in any case.
      {"AlertExceedsMax TRUE\nDisableCache 1\nMaxScanSize 400M\nMaxFileSize 401M\n", {}},
      {"AlertExceedsMax True\nDisableCache Yes\nMaxScanSize 400M\nMaxFileSize 401M\n", {}},
      {"DisableCache yes\nMaxScanSize 400M\nMaxFileSize 401M\n",
       {"\"AlertExceedsMax yes\" is missing"}},
      {"AlertExceedsMax yes\nMaxScanSize 400M\nMaxFileSize 401M\n",
       {"\"DisableCache yes\" is missing"}},
      {"AlertExceedsMax yes\nDisableCache false\nMaxScanSize 400M\nMaxFileSize 401M\n",
       {"DisableCache is false; \"DisableCache yes\" is needed"}},
      {"AlertExceedsMax No\nDisableCache 0\nMaxScanSize 400M\nMaxFileSize 401M\n",
       {"AlertExceedsMax is No;", "DisableCache is 0;"}},
      {"AlertExceedsMax maybe\nDisableCache yes\nMaxScanSize 400M\nMaxFileSize 401M\n",
       {"AlertExceedsMax \"maybe\" is not yes or no"}},
      // Defaults: 100M files, 400M scans.
      {"AlertExceedsMax yes\nDisableCache yes\n", {"MaxFileSize (104857600 bytes) is not above"}},
      {"AlertExceedsMax yes\nDisableCache yes\nMaxScanSize 100M\nMaxFileSize 100M\n",
       {"is not above MaxScanSize (104857600 bytes)"}},
      {"MaxScanSize 0\n",
       {"\"AlertExceedsMax yes\" is missing", "\"DisableCache yes\" is missing",
        "MaxScanSize is 0 (no limit)"}},
      {"", {"AlertExceedsMax", "DisableCache", "MaxFileSize"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    TempDir tmp;
    WriteFile(tmp / "clamd.conf", std::string("LocalSocket /nowhere\n") + c.config);
    auto settings = adapters::ReadClamdConfig(tmp / "clamd.conf");
    ASSERT_TRUE(settings.has_value());
    const std::vector<std::string> problems = adapters::FailsClosedProblems(*settings);
    ASSERT_EQ(problems.size(), c.problems.size());
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
    }
  }
}

// A running daemon that would fail open is passed over with every reason on one line, and the scan
// is still done, by clamscan.
TEST(ScanClamd, FailOpenDaemonNamesEveryReasonAndClamscanScans) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  fs::create_directories(tmp / "WORK");
  WriteFile(tmp / "WORK" / "CLEAN.TXT", "nothing to see");
  PrivateClamd clamd("AlertExceedsMax no\nDisableCache false\n");
  ScopedEnv config("SIFT_CLAMD_CONFIG", clamd.config().string());
  auto run = RunAdapter(tmp.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 0) << run.output;
  const std::size_t line = run.output.find("dos-scan: not using clamd:");
  ASSERT_NE(line, std::string::npos) << run.output;
  const std::string said = run.output.substr(line, run.output.find('\n', line) - line);
  for (const char* reason :
       {"AlertExceedsMax is no;", "DisableCache is false;",
        "MaxFileSize (104857600 bytes) is not above", "scanning with clamscan"}) {
    EXPECT_NE(said.find(reason), std::string::npos) << said;
  }
  EXPECT_NE(run.output.find("Known viruses"), std::string::npos) << run.output;
}

// The adapter asks the daemon on its socket itself, so the ping starts no program: it works with
// no clamdscan on PATH. A socket nobody listens on, or a configuration without one, gets no answer.
TEST(ScanClamd, PingStartsNoProgram) {
  PrivateClamd clamd;
  TempDir tmp;
  WriteFile(tmp / "nobody.conf", "LocalSocket " + (tmp / "none.sock").string() + "\n");
  WriteFile(tmp / "nosocket.conf", "TCPSocket 3310\n");
  ScopedEnv path("PATH", tmp.path().string());
  const struct {
    fs::path config;
    bool answers;
  } cases[] = {
      {clamd.config(), true},
      {tmp / "nobody.conf", false},
      {tmp / "nosocket.conf", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config.string());
    const std::optional<adapters::ClamdSettings> settings = adapters::ReadClamdConfig(c.config);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(adapters::ClamdAnswers(*settings), c.answers);
  }
}

// A scan stopped halfway (the runner above ended, or the time limit) leaves none of the scanner's
// temporary files: the scanner makes them in a directory of the adapter's, which goes with it.
TEST(ScanStopped, LeavesNoTemporaryFilesOfTheScanner) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  ScopedEnv config("SIFT_CLAMD_CONFIG", (tmp / "no-clamd.conf").string());
  ScopedEnv temp("TMPDIR", (tmp / "TMP").string());
  for (const char* dir : {"TMP", "WORK", "SRC"}) fs::create_directories(tmp / dir);
  // An archive of a few thousand small archives keeps the scanner busy, with its temporary
  // directory made, for a good moment.
  WriteFile(tmp / "SRC" / "A.TXT", "inner text\n");
  ASSERT_EQ(adapter_test::RunTool(tmp / "SRC", {"zip", "-q", "INNER.ZIP", "A.TXT"}), 0);
  const std::string inner = ReadFile(tmp / "SRC" / "INNER.ZIP");
  fs::remove(tmp / "SRC" / "INNER.ZIP");
  fs::remove(tmp / "SRC" / "A.TXT");
  std::vector<std::string> zip = {"zip", "-q", "-0", (tmp / "WORK" / "OUTER.ZIP").string()};
  for (int i = 0; i < 6000; ++i) {
    zip.push_back("I" + std::to_string(i) + ".ZIP");
    WriteFile(tmp / "SRC" / zip.back(), inner);
  }
  ASSERT_EQ(adapter_test::RunTool(tmp / "SRC", zip), 0);

  const std::string program = testing_support::BinPath("dos-scan").string();
  const std::string output = (tmp / "scan.out").string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("C:\\WORK\\*.*"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t scan = -1;
  const int spawned = posix_spawn(&scan, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0);
  auto scanner_temp_made = [&] {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(tmp / "TMP", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().filename().string().find("scantemp") != std::string::npos) return true;
    }
    return false;
  };
  for (int i = 0; i < 15000 && !scanner_temp_made(); ++i) usleep(2000);
  EXPECT_TRUE(scanner_temp_made());
  ASSERT_EQ(kill(scan, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(scan, &status, 0), scan);
  // The scan was stopped, not done: the adapter ends by the signal once it has cleaned up.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_NE(ReadFile(output).find("stopped by a termination signal"), std::string::npos)
      << ReadFile(output);
  EXPECT_TRUE(fs::is_empty(tmp / "TMP"));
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
