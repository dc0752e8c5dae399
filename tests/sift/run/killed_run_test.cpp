// sift killed with SIGKILL at many points of a run, on a board with the real runner and tools.
//
// From the moment the upload is found, a killed run never leaves an untested upload that the
// board would post: PCBFail.Txt is there, or the upload has left its place (and lies whole in
// the fail directory), or the run had already decided a pass (and the upload and its description
// carry what every test of a passing run does to them). The run's tools, orphaned by the kill,
// end on their own and leave no staging behind, and the next run on the board (the same upload
// again, or the next caller's) clears what the killed run left, the work directory included, and
// comes to the right verdict.
//
// The points are chosen from the run's own system calls, not by timing. A first run under strace
// lists the calls; a point is "the Nth call of system call S", and strace, tracing sift alone
// (its tools run untraced, so that the kill hits sift itself), sends SIGKILL as sift enters that
// call, before the call acts. The points are spread evenly over the run from the call that puts
// PCBFail.Txt in place to the last one, joined by every call that changes a file, starts or waits
// for a tool, takes a lock or writes to the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sift/run/fail_file.h"
#include "support/orphan_reaper.h"
#include "support/real_tools_board.h"
#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using sift_test::Members;
using sift_test::SiftBoard;
using testing_support::ReadFile;
using testing_support::ScopedEnv;

constexpr std::string_view kUploadDescription = "A sample upload description";
constexpr std::size_t kSpreadPoints = 24;

struct TracedCall {
  std::string name;  // "openat"
  std::string line;  // strace's whole line
};

// ReadTrace: the system calls of an strace output file, one entry per call entered (signal and
// exit lines, and the second halves of interrupted calls, left out).
std::vector<TracedCall> ReadTrace(const fs::path& path) {
  std::vector<TracedCall> calls;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with("---") || line.starts_with("+++") ||
        line.starts_with("<...")) {
      continue;
    }
    const std::size_t open = line.find('(');
    if (open == std::string::npos || open == 0) continue;
    calls.push_back({line.substr(0, open), line});
  }
  return calls;
}

// ChangesSomething: a call that changes a file or the file tree, starts or waits for a tool,
// takes a lock or sends the log line (console writes aside).
bool ChangesSomething(const TracedCall& call) {
  static const std::set<std::string_view> kChanging = {
      "rename",    "renameat", "renameat2", "unlink",    "unlinkat",        "link",     "symlink",
      "mkdir",     "mkdirat",  "rmdir",     "ftruncate", "truncate",        "fsync",    "fdatasync",
      "utimensat", "fchmod",   "chmod",     "fchown",    "copy_file_range", "sendfile", "clone",
      "clone3",    "vfork",    "fork",      "wait4",     "sendto",          "pwrite64"};
  if (kChanging.contains(call.name)) return true;
  if (call.name == "write")
    return !call.line.starts_with("write(1,") && !call.line.starts_with("write(2,");
  if (call.name == "openat") {
    return call.line.find("O_WRONLY") != std::string::npos ||
           call.line.find("O_RDWR") != std::string::npos ||
           call.line.find("O_CREAT") != std::string::npos;
  }
  if (call.name == "fcntl") return call.line.find("F_SETLK") != std::string::npos;
  return false;
}

struct KillPoint {
  std::size_t index = 0;  // among the reference run's calls
  std::string name;
  int ordinal = 0;  // the call is the ordinal-th call of its name (from 1)
  std::string line;
};

std::string Describe(const KillPoint& point, std::size_t total) {
  return "kill at call " + std::to_string(point.index + 1) + " of " + std::to_string(total) + " (" +
         point.name + " #" + std::to_string(point.ordinal) + "): " + point.line;
}

// ChooseKillPoints: kSpreadPoints calls spread evenly from `first` to the last call, the last
// call, and every call from `first` on that changes something.
std::vector<KillPoint> ChooseKillPoints(const std::vector<TracedCall>& calls, std::size_t first) {
  std::set<std::size_t> chosen;
  const std::size_t span = calls.size() - first;
  for (std::size_t i = 0; i < kSpreadPoints; ++i) chosen.insert(first + i * span / kSpreadPoints);
  chosen.insert(calls.size() - 1);
  for (std::size_t i = first; i < calls.size(); ++i) {
    if (ChangesSomething(calls[i])) chosen.insert(i);
  }
  std::vector<KillPoint> points;
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const int ordinal = ++seen[calls[i].name];
    if (chosen.contains(i)) points.push_back({i, calls[i].name, ordinal, calls[i].line});
  }
  return points;
}

bool IsSpawn(const TracedCall& call) {
  return call.name == "clone" || call.name == "clone3" || call.name == "vfork" ||
         call.name == "fork";
}

// The index of the first call in `calls` whose line starts with `start` and holds `text`.
std::optional<std::size_t> FindCall(const std::vector<TracedCall>& calls, std::string_view start,
                                    std::string_view text) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].line.starts_with(start) && calls[i].line.find(text) != std::string::npos) return i;
  }
  return std::nullopt;
}

// The fail file's host path as strace shows it, closing quote included.
std::string FailFileInTrace(const SiftBoard& board) {
  return (board.Host("PCB") / std::string(sift::kFailFileName)).string() + "\"";
}

// The call that puts PCBFail.Txt in place at start-up (written beside it, then renamed).
std::optional<std::size_t> FailFileInPlace(const std::vector<TracedCall>& calls,
                                           const SiftBoard& board) {
  return FindCall(calls, "rename(", ", \"" + FailFileInTrace(board) + ") = 0");
}

// The call by which a pass removes PCBFail.Txt.
std::optional<std::size_t> FailFileRemoved(const std::vector<TracedCall>& calls,
                                           const SiftBoard& board) {
  return FindCall(calls, "unlink", FailFileInTrace(board) + ") = 0");
}

// Staging directories of the adapters (".sift-stage-<pid>-...") anywhere on the board.
std::vector<std::string> StagingLeft(const SiftBoard& board) {
  std::vector<std::string> left;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(board.root(), ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().starts_with(".sift-stage-")) {
      left.push_back(it->path().string());
    }
  }
  return left;
}

// Listing: the names in the board's working places (hidden ones included), which a run that
// comes to its end leaves the same whether or not a killed run came before it.
std::vector<std::string> Listing(const SiftBoard& board) {
  std::vector<std::string> names;
  for (const char* dir : {"PCB", "UP", "FAIL", "NODE", "MSGS", "TMP"}) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(board.Host(dir), ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
      names.push_back(std::string(dir) + "/" + it->path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Scenario {
  std::vector<std::string> config;
  Members members;
  bool refused = false;
};

// What a whole run of the scenario leaves, traced.
struct Reference {
  std::vector<TracedCall> calls;
  std::size_t guarded_from = 0;      // the first call after PCBFail.Txt is in place
  std::string upload;                // the upload as made
  std::string final_description;     // after a pass
  std::vector<std::string> listing;  // after the run
};

// MaskDigits: the text with every digit as '9' (dates and times differ from run to run).
std::string MaskDigits(std::string text) {
  for (char& c : text) {
    if (c >= '0' && c <= '9') c = '9';
  }
  return text;
}

// ExpectEveryTestDone: the upload and its description as the tests of a passing run leave them:
// the pass banner as the archive comment, the sysop's file added, the description taken from
// FILE_ID.DIZ with the date line.
void ExpectEveryTestDone(const SiftBoard& board, const Reference& reference) {
  const std::string upload = board.Read("UP/FILE.ZIP");
  const std::size_t end_record = upload.rfind(std::string("PK\x05\x06", 4));
  ASSERT_NE(end_record, std::string::npos);
  EXPECT_NE(upload.find("Sifter Plus has passed FILE.ZIP", end_record), std::string::npos);
  EXPECT_NE(upload.find("ADDED.TXT"), std::string::npos);
  EXPECT_EQ(MaskDigits(board.Read("PCB/UPDESC.1")), MaskDigits(reference.final_description));
}

// A ZIP that passes every test, and is changed by them: its comment replaced by the pass banner,
// the sysop's file added, the description taken from FILE_ID.DIZ with the date line.
Scenario PassingScenario() {
  Scenario scenario;
  scenario.config = sift_test::RealToolConfigLines();
  for (const char* line : {"commentpath=SIFTER", "addfilepath=C:\\SIFT\\ADDED.TXT", "dizindesc=yes",
                           "dateindesc=yes", "filesindesc=yes"}) {
    scenario.config.emplace_back(line);
  }
  scenario.members = {{"README.TXT", "A sample program.\r\n"},
                      {"FILE_ID.DIZ", "Sample utility 1.0\r\n"}};
  return scenario;
}

class KilledRunTest : public ::testing::Test {
 protected:
  static std::string DescriptionLine() {
    return std::string(33, ' ').replace(0, 8, "FILE.ZIP") + std::string(kUploadDescription) +
           "\r\n";
  }

  // NewBoard: a fresh board with the real tools, the scenario's configuration and the upload.
  void NewBoard(const Scenario& scenario, const std::string& upload) {
    board_.emplace();
    sift_test::LinkRealTools(*board_);
    sift_test::AddMessageBase(*board_);
    board_->Write("SIFT/SIFT000.CFG", sift_test::ConfigText(scenario.config));
    board_->Write("SIFT/ADDED.TXT", "Tested on the Test Board.\r\n");
    board_->Write("PCB/UPDESC.1", DescriptionLine());
    board_->Write("UP/FILE.ZIP", upload);
    fs::create_directories(board_->Host("TMP"));
  }

  // Traced: sift on the board under strace (only sift is traced), with `inject` (when not
  // empty) as strace's fault injection; the calls it made.
  std::vector<TracedCall> Traced(const std::string& inject) {
    const fs::path trace = board_->Host("strace.out");
    std::vector<std::string> argv = {"strace", "-o", trace.string()};
    if (!inject.empty()) argv.insert(argv.end(), {"-e", "inject=" + inject});
    argv.push_back(testing_support::BinPath("sift").string());
    for (const std::string& arg : board_->StandardArgs()) argv.push_back(arg);
    ScopedEnv drives("DOSDRIVES", "C=" + board_->root().string());
    ScopedEnv console("DOSCONSOLE", "raw");
    ScopedEnv tmp("TMPDIR", board_->Host("TMP").string());
    // The killed runs' lines are of no interest; no socket there, so they are dropped.
    ScopedEnv syslog("DOSSYSLOG", board_->Host("no-log.sock").string());
    // In the sanitizer build the leak check at exit clones a tracer of its own, which would
    // count as one more program started after the pass.
    ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
    testing_support::RunCatching(board_->Host("NODE"), argv, board_->Host("console.out"));
    trace_text_ = ReadFile(trace);
    return ReadTrace(trace);
  }

  // MakeReference: the whole run of the scenario, traced, on a fresh board.
  Reference MakeReference(const Scenario& scenario) {
    board_.emplace();
    fs::create_directories(board_->Host("SRC"));
    Reference reference;
    reference.upload = sift_test::PackZip(*board_, scenario.members);
    NewBoard(scenario, reference.upload);
    reference.calls = Traced("");
    EXPECT_EQ(board_->ErrorLog(), "");
    reference.listing = Listing(*board_);
    const std::optional<std::size_t> guarded = FailFileInPlace(reference.calls, *board_);
    EXPECT_TRUE(guarded) << "PCBFail.Txt is never put in place:\n" << trace_text_;
    reference.guarded_from = guarded.value_or(0) + 1;
    const std::optional<std::size_t> removed = FailFileRemoved(reference.calls, *board_);
    if (scenario.refused) {
      EXPECT_FALSE(removed);
      EXPECT_TRUE(board_->Exists("PCB/PCBFail.Txt"));
      EXPECT_EQ(board_->Read("FAIL/FILE.ZIP"), reference.upload);
    } else {
      EXPECT_FALSE(board_->Exists("PCB/PCBFail.Txt"));
      EXPECT_TRUE(removed);
      // The pass is decided after every tool of the test sequence: only the wipe of the work
      // directory at the end of the run starts a tool after it.
      const std::size_t spawns = static_cast<std::size_t>(
          std::count_if(reference.calls.begin(), reference.calls.end(), IsSpawn));
      const std::size_t spawns_before = static_cast<std::size_t>(std::count_if(
          reference.calls.begin(),
          reference.calls.begin() + static_cast<std::ptrdiff_t>(removed.value_or(0)), IsSpawn));
      EXPECT_GE(spawns, 5u);  // unpacker, scanner, comment, added file, wiper
      EXPECT_EQ(spawns_before, spawns - 1);
      reference.final_description = board_->Read("PCB/UPDESC.1");
      ExpectEveryTestDone(*board_, reference);
    }
    return reference;
  }

  // KillAt: the scenario run on a fresh board, killed at the point; then the checks above and
  // the next run.
  void KillAt(const Scenario& scenario, const Reference& reference, const KillPoint& point) {
    NewBoard(scenario, reference.upload);
    const std::vector<TracedCall> calls =
        Traced(point.name + ":signal=KILL:when=" + std::to_string(point.ordinal));
    ASSERT_NE(trace_text_.find("+++ killed by SIGKILL +++"), std::string::npos)
        << "sift was not killed:\n"
        << trace_text_;
    const SiftBoard& board = *board_;

    // The tools the kill orphaned end on their own, and take their staging with them.
    EXPECT_EQ(reaper_.ReapAll(std::chrono::seconds(60)), 0) << "tools still running";
    EXPECT_EQ(StagingLeft(board), std::vector<std::string>{});

    const bool guarded = board.Exists("PCB/PCBFail.Txt");
    const bool in_place = board.Exists("UP/FILE.ZIP");
    const bool pass_decided = FailFileRemoved(calls, board).has_value();
    if (!in_place) {
      EXPECT_EQ(board.Read("FAIL/FILE.ZIP"), reference.upload) << "the upload's only copy";
    }
    if (!guarded && in_place) {
      ASSERT_TRUE(pass_decided) << "an untested upload is left for the board to post";
      EXPECT_FALSE(scenario.refused);
      ExpectEveryTestDone(board, reference);
    }

    // The next run: the same upload again when it is still in place, else the next caller's
    // upload of that name.
    if (!in_place) {
      board.Write("UP/FILE.ZIP", reference.upload);
      board.Write("PCB/UPDESC.1", DescriptionLine());
    }
    const std::size_t messages_before = sift_test::PostedMessages(board).size();
    sift_test::SiftResult next;
    {
      ScopedEnv tmp("TMPDIR", board.Host("TMP").string());
      next = board.RunLogged(board.StandardArgs());
    }
    EXPECT_EQ(board.ErrorLog(), "");
    EXPECT_FALSE(board.WorkDirLeft());
    EXPECT_EQ(StagingLeft(board), std::vector<std::string>{});
    // Nothing the killed run left behind (a new file beside the one it replaced, its tools'
    // report file, a part of a copy, a posting's work file) outlives the next run.
    EXPECT_EQ(Listing(board), reference.listing);
    ASSERT_EQ(next.log_lines.size(), 1u);
    const std::string& line = next.log_lines.front();
    if (scenario.refused) {
      EXPECT_NE(line.find("upload C:\\UP\\FILE.ZIP: refused by the VIRUS test"), std::string::npos)
          << line;
      EXPECT_TRUE(board.Exists("PCB/PCBFail.Txt"));
      EXPECT_FALSE(board.Exists("UP/FILE.ZIP"));
      EXPECT_EQ(board.Read("FAIL/FILE.ZIP"), reference.upload);
      // Both messages of the refusal are in the base, whatever the killed posting left there.
      const std::vector<sift_test::PostedMessage> messages = sift_test::PostedMessages(board);
      ASSERT_EQ(messages.size(), messages_before + 2);
      EXPECT_EQ(messages[messages.size() - 2].to, "JOHN CALLER              ");
      EXPECT_EQ(messages.back().to, "SYSOP                    ");
    } else {
      EXPECT_TRUE(line.ends_with("upload C:\\UP\\FILE.ZIP: passed")) << line;
      EXPECT_FALSE(board.Exists("PCB/PCBFail.Txt"));
      EXPECT_TRUE(board.Exists("UP/FILE.ZIP"));
      EXPECT_NE(next.console.find("File passed."), std::string::npos);
    }
  }

  void KillAtEveryPoint(const Scenario& scenario) {
    const Reference reference = MakeReference(scenario);
    if (HasFailure()) return;
    const std::vector<KillPoint> points = ChooseKillPoints(reference.calls, reference.guarded_from);
    EXPECT_GE(points.size(), 40u);
    RecordProperty("kill_points", static_cast<int>(points.size()));
    RecordProperty("calls_in_a_whole_run", static_cast<int>(reference.calls.size()));
    for (const KillPoint& point : points) {
      SCOPED_TRACE(Describe(point, reference.calls.size()));
      KillAt(scenario, reference, point);
      if (HasFailure()) return;  // the first point that breaks the rule is the one to read
    }
  }

  void SetUp() override {
    if (testing_support::RunTool(fs::temp_directory_path(),
                                 {"strace", "-o", "/dev/null", "true"}) != 0) {
      GTEST_SKIP() << "strace cannot trace here (scripts/install-deps.sh installs it; ptrace "
                      "must be allowed)";
    }
  }

  testing_support::OrphanReaper reaper_;
  std::optional<SiftBoard> board_;
  std::string trace_text_;
};

// From sift's start until PCBFail.Txt is in place the upload is not guarded, and no kill in that
// window can be helped: so nothing in it waits for the disk. A flush there (of the fail file
// itself, before its rename) kept a busy board's uploads unguarded for as long as the disk took.
TEST_F(KilledRunTest, NothingWaitsForTheDiskBeforeTheUploadIsGuarded) {
  const Reference reference = MakeReference(PassingScenario());
  if (HasFailure()) return;
  const std::set<std::string_view> kWaitsForTheDisk = {"fsync",  "fdatasync",       "sync",
                                                       "syncfs", "sync_file_range", "msync"};
  for (std::size_t i = 0; i + 1 < reference.guarded_from; ++i) {
    EXPECT_FALSE(kWaitsForTheDisk.contains(reference.calls[i].name))
        << "call " << i + 1 << " of " << reference.guarded_from - 1
        << " before PCBFail.Txt is in place: " << reference.calls[i].line;
  }
  // The fail file is still flushed, right after it is in place.
  const auto flushed = std::find_if(
      reference.calls.begin() + static_cast<std::ptrdiff_t>(reference.guarded_from),
      reference.calls.end(), [](const TracedCall& call) { return call.name == "fsync"; });
  ASSERT_NE(flushed, reference.calls.end());
  EXPECT_LE(flushed - reference.calls.begin(),
            static_cast<std::ptrdiff_t>(reference.guarded_from) + 2);
}

// The passing ZIP above, killed at every point of its run.
TEST_F(KilledRunTest, APassingRunKilledAnywherePostsNothingUntested) {
  KillAtEveryPoint(PassingScenario());
}

// A ZIP holding the antivirus test file: refused by the virus branch, which moves it to the fail
// directory, appends VIRUS.LOG, marks the description, logs the caller and posts two messages.
TEST_F(KilledRunTest, ARefusedRunKilledAnywherePostsNothing) {
  Scenario scenario;
  scenario.config = sift_test::RealToolConfigLines();
  for (const char* line : {"sendusermsg=yes", "sendsysopmsg=yes"})
    scenario.config.emplace_back(line);
  scenario.members = {{"README.TXT", "readme\r\n"}, {"EICAR.COM", sift_test::kEicar}};
  scenario.refused = true;
  KillAtEveryPoint(scenario);
}

}  // namespace
