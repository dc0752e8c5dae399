#include "dosservices/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "support/childscript.h"
#include "support/testenv.h"

extern char** environ;

namespace {

// ---- A chain of processes: this test program run again as the middle or the leaf ----
//
// PROCESS_TEST_CHAIN_ROLE=middle: writes its pid into <dir>/middle.pid and runs this program
// again as the leaf through the runner PROCESS_TEST_CHAIN_RUNNER names (program: RunProgram of
// C:\LEAF, a link to this program on drive C: = <dir>; host: RunHostProgram; bounded:
// RunHostProgramBounded). PROCESS_TEST_CHAIN_ROLE=leaf: writes its pid into <dir>/leaf.pid and
// sleeps. Either role ends before any test runs.
constexpr const char* kChainRole = "PROCESS_TEST_CHAIN_ROLE";
constexpr const char* kChainDir = "PROCESS_TEST_CHAIN_DIR";
constexpr const char* kChainRunner = "PROCESS_TEST_CHAIN_RUNNER";

void WritePid(const std::string& path) {
  const std::string text = std::to_string(getpid());
  testing_support::WriteFile(path + ".tmp", text);
  std::filesystem::rename(path + ".tmp", path);
}

[[maybe_unused]] const bool kChainChild = [] {
  const char* role = std::getenv(kChainRole);
  const char* dir = std::getenv(kChainDir);
  if (role == nullptr || dir == nullptr) return false;
  if (std::string(role) == "leaf") {
    WritePid(std::string(dir) + "/leaf.pid");
    for (int i = 0; i < 600; ++i) usleep(100000);
    _exit(0);
  }
  if (std::string(role) == "middle") {
    WritePid(std::string(dir) + "/middle.pid");
    setenv(kChainRole, "leaf", 1);
    const std::string runner = std::getenv(kChainRunner) ? std::getenv(kChainRunner) : "";
    const std::string leaf = std::string(dir) + "/LEAF";
    if (runner == "program") {
      setenv("DOSDRIVES", (std::string("C=") + dir).c_str(), 1);
      dos::RunProgram("C:\\LEAF");
    } else if (runner == "host") {
      dos::RunHostProgram({leaf});
    } else {
      dos::RunHostProgramBounded({leaf}, {}, {60000, 0, 100, {}, {}});
    }
    _exit(0);
  }
  return false;
}();

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::WriteScript;

// Each test works on drive C: mapped to its own temporary directory, which is also current.
class RunProgramTest : public ::testing::Test {
 protected:
  RunProgramTest() : drives_("DOSDRIVES", "C=" + dir_.path().string()), cwd_(dir_.path()) {}

  TempDir dir_;
  ScopedEnv drives_;
  ScopedCwd cwd_;
};

TEST_F(RunProgramTest, ExitStatusAndDeathBySignal) {
  struct Case {
    const char* body;
    int expected;
  };
  const Case cases[] = {
      {"exit 0", 0},          {"exit 3", 3}, {"exit 255", 255},
      {"kill -9 $$", 255},  // a signal death is kept apart from any exit code below 255
      {"kill -TERM $$", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    WriteScript(dir_ / "child", c.body);
    EXPECT_EQ(dos::RunProgram("C:\\CHILD"), c.expected);
  }
}

TEST_F(RunProgramTest, ProgramsThatCannotStart) {
  WriteFile(dir_ / "notexec", "#!/bin/sh\nexit 0\n");  // no execute permission
  WriteFile(dir_ / "garbage", "\x7f\x01\x02 not a program");
  fs::permissions(dir_ / "garbage", fs::perms::owner_all);
  fs::create_directory(dir_ / "subdir");
  struct Case {
    const char* command;
    int expected;
  };
  const Case cases[] = {
      {"", -1},
      {"    ", -1},
      {"C:\\MISSING.EXE", -254},          // 2: file not found
      {"C:\\NODIR\\TOOL.EXE a b", -253},  // 3: path not found
      {"Q:\\TOOL.EXE", -253},             // an unmapped drive is path not found too
      {"C:\\NOTEXEC", -251},              // 5: access denied
      {"C:\\SUBDIR", -251},               // a directory is no program
      {"C:\\GARBAGE", -245},              // 11: bad format
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(dos::RunProgram(c.command), c.expected);
  }
  // A program resolved earlier that has gone or changed since is refused the same way.
  const struct {
    const char* name;
    int expected;
    int host_errno;
  } resolved[] = {
      {"gone", -254, ENOENT},
      {"notexec", -251, EACCES},
      {"subdir", -251, EISDIR},
      {"garbage", -245, ENOEXEC},
  };
  for (const auto& c : resolved) {
    SCOPED_TRACE(c.name);
    dos::StartProblem problem;
    EXPECT_EQ(dos::RunProgramAt(dir_ / c.name, "a b", &problem), c.expected);
    EXPECT_EQ(problem.host_path, dir_ / c.name);
    EXPECT_EQ(problem.host_errno, c.host_errno);
  }
}

TEST_F(RunProgramTest, ArgumentsAreSplitAtBlanksOnly) {
  WriteScript(dir_ / "echoargs",
              "printf '%s\\n' \"$0\" > args.txt\n"
              "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> args.txt; done");
  // Quotes, wildcards and variables are plain text; runs of blanks separate like one blank.
  // \x9A is CP437 U-umlaut, \xFF CP437 no-break space: bytes go through unchanged.
  ASSERT_EQ(dos::RunProgram("  C:\\ECHOARGS -t  File.ZIP \"a b\" *.* $HOME \x9A\xFF "), 0);
  EXPECT_EQ(ReadFile(dir_ / "args.txt"), (dir_ / "echoargs").string() +
                                             "\n[-t]\n[File.ZIP]\n[\"a]\n[b\"]\n[*.*]\n"
                                             "[$HOME]\n[\x9A\xFF]\n");
  // The same split for a program resolved beforehand.
  ASSERT_EQ(dos::RunProgramAt(dir_ / "echoargs", " -t  File.ZIP \"a b\" "), 0);
  EXPECT_EQ(ReadFile(dir_ / "args.txt"),
            (dir_ / "echoargs").string() + "\n[-t]\n[File.ZIP]\n[\"a]\n[b\"]\n");
}

TEST_F(RunProgramTest, ExtensionFallback) {
  WriteScript(dir_ / "serl", "exit 7");
  WriteScript(dir_ / "both", "exit 1");
  WriteScript(dir_ / "both.exe", "exit 2");
  struct Case {
    const char* command;
    int expected;
  };
  const Case cases[] = {
      {"C:\\SERL.EXE x", 7},  {"C:\\serl.com", 7}, {"C:\\SERL", 7},
      {"C:\\BOTH.EXE", 2},     // a file with the extension wins over the bare name
      {"C:\\SERL.BAT", -254},  // only .EXE and .COM fall back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(dos::RunProgram(c.command), c.expected);
  }
}

TEST_F(RunProgramTest, ShellCharactersRunNothingButTheNamedProgram) {
  // If a shell ever saw these texts, one of the touch commands would leave a file behind.
  const std::string name =
      "p;touch${IFS}SIDE1;`touch${IFS}SIDE2`$(touch${IFS}SIDE3)|touch${IFS}SIDE4&";
  WriteScript(dir_ / name, "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> ran.txt; done\nexit 4");
  EXPECT_EQ(dos::RunProgram("C:\\" + name + " ;touch SIDE5 $(touch SIDE6) `touch SIDE7` >SIDE8"),
            4);
  EXPECT_EQ(ReadFile(dir_ / "ran.txt"),
            "[;touch]\n[SIDE5]\n[$(touch]\n[SIDE6)]\n[`touch]\n[SIDE7`]\n[>SIDE8]\n");
  for (int i = 1; i <= 8; ++i) {
    std::string side = "SIDE" + std::to_string(i);
    SCOPED_TRACE(side);
    EXPECT_FALSE(fs::exists(dir_ / side));
  }
}

TEST_F(RunProgramTest, ChildStartsWithDefaultSignals) {
  // A blocked or ignored signal in the parent must not protect the child from it.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction old_action {};
  sigaction(SIGTERM, &ignore, &old_action);
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigset_t old_mask;
  sigprocmask(SIG_BLOCK, &block, &old_mask);

  WriteScript(dir_ / "term", "kill -TERM $$\nexit 7");
  WriteScript(dir_ / "usr1", "kill -USR1 $$\nexit 7");
  int term_result = dos::RunProgram("C:\\TERM");
  int usr1_result = dos::RunProgram("C:\\USR1");

  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGTERM, &old_action, nullptr);
  EXPECT_EQ(term_result, 255);
  EXPECT_EQ(usr1_result, 255);
}

TEST(RunHostProgramTest, PathLookupRedirectionAndDirectory) {
  TempDir dir;
  fs::create_directory(dir / "bin");
  fs::create_directory(dir / "work");
  WriteScript(dir / "bin" / "hosttool",
              "pwd\necho \"args:$*\"\necho err >&2\ncat > stdin.txt\nexit 6");
  ScopedEnv path("PATH", (dir / "bin").string() + ":/usr/bin:/bin");
  ScopedCwd cwd(dir.path());

  dos::HostRunOptions options;
  options.working_directory = dir / "work";
  options.stdout_path = "out.txt";  // relative to our directory, not the child's
  options.stderr_to_stdout = true;
  EXPECT_EQ(dos::RunHostProgram({"hosttool", "a  b", "C"}, options), 6);
  EXPECT_EQ(ReadFile(dir / "out.txt"), (dir / "work").string() + "\nargs:a  b C\nerr\n");
  EXPECT_EQ(ReadFile(dir / "work" / "stdin.txt"), "");  // standard input was /dev/null

  EXPECT_EQ(dos::RunHostProgram({"no-such-tool-here"}), -254);
  dos::HostRunOptions missing_directory;
  missing_directory.working_directory = dir / "absent";
  EXPECT_EQ(dos::RunHostProgram({(dir / "bin" / "hosttool").string()}, missing_directory), -253);
  EXPECT_EQ(dos::RunHostProgram({}), -1);
}

TEST(RunHostProgramTest, EnvironmentOverridesReplaceOrAdd) {
  TempDir dir;
  WriteScript(dir / "envtool", "echo \"$SIFT_A|$SIFT_B|$SIFT_C\" > env.txt");
  ScopedEnv a("SIFT_A", "mine");
  ScopedEnv b("SIFT_B", "kept");
  ScopedEnv c("SIFT_C", std::nullopt);
  dos::HostRunOptions options;
  options.working_directory = dir.path();
  options.environment_overrides = {"SIFT_A=child", "SIFT_C=new=value"};
  EXPECT_EQ(dos::RunHostProgram({(dir / "envtool").string()}, options), 0);
  EXPECT_EQ(ReadFile(dir / "env.txt"), "child|kept|new=value\n");
  EXPECT_EQ(dos::GetEnv("SIFT_A"), "mine");  // our own environment is untouched
}

TEST(FindOnPathTest, FirstExecutableOnPath) {
  TempDir dir;
  fs::create_directory(dir / "a");
  fs::create_directory(dir / "b");
  WriteFile(dir / "a" / "tool", "not executable");
  WriteScript(dir / "b" / "tool", "exit 0");
  fs::create_directory(dir / "b" / "adir");
  ScopedEnv path("PATH", (dir / "a").string() + ":" + (dir / "b").string());

  EXPECT_EQ(dos::FindOnPath("tool"), dir / "b" / "tool");
  EXPECT_EQ(dos::FindOnPath("adir"), std::nullopt);
  EXPECT_EQ(dos::FindOnPath("missing"), std::nullopt);
  EXPECT_EQ(dos::FindOnPath(""), std::nullopt);
}

TEST(ProgramPathTest, HostAndDosPathOfTheRunningProgram) {
  fs::path self = dos::HostProgramPath();
  EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));
  ScopedEnv drives("DOSDRIVES", "D=" + self.parent_path().string());
  EXPECT_EQ(dos::ProgramPath(), "D:\\" + self.filename().string());
}

// Gone or a zombie waiting for its reaper: either way no longer running.
bool Running(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return false;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

TEST(RunHostProgramBoundedTest, LimitsStopTheWholeGroup) {
  TempDir dir;
  WriteScript(dir / "hang", "sleep 30 &\necho $! > bg.pid\nsleep 30");
  WriteScript(dir / "grow", "exec head -c 5000000 /dev/zero > big.dat");
  WriteScript(dir / "quick", "exit 3");
  dos::HostRunOptions options;
  options.working_directory = dir.path();
  struct Case {
    const char* why;
    const char* program;
    dos::RunLimits limits;
    dos::RunStop stopped;
    int result;
  };
  const Case cases[] = {
      {"ends by itself", "quick", {5000, 0, 100, {}, {}}, dos::RunStop::kNone, 3},
      {"past the time limit", "hang", {300, 0, 50, {}, {}}, dos::RunStop::kTimeLimit, 255},
      {"over the caller's limit",
       "hang",
       {0, 0, 50, [] { return false; }, {}},
       dos::RunStop::kOverLimit,
       255},
      {"file past the size limit", "grow", {0, 100000, 50, {}, {}}, dos::RunStop::kOverLimit, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove(dir / "bg.pid");
    const auto start = std::chrono::steady_clock::now();
    dos::BoundedRunResult run =
        dos::RunHostProgramBounded({(dir / c.program).string()}, options, c.limits);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.stopped, c.stopped);
    EXPECT_EQ(run.result, c.result);
    EXPECT_LT(took, std::chrono::seconds(3));
    if (fs::exists(dir / "bg.pid")) {
      // The background child of the script went with it.
      const int bg = std::stoi(ReadFile(dir / "bg.pid"));
      for (int i = 0; i < 50 && Running(bg); ++i) usleep(20000);
      EXPECT_FALSE(Running(bg));
    }
  }
  EXPECT_LE(fs::file_size(dir / "big.dat"), 100000u);
  // A program that cannot start is reported as RunHostProgram reports it.
  EXPECT_EQ(dos::RunHostProgramBounded({(dir / "missing").string()}, options, {}).result, -254);
}

TEST(RunHostProgramBoundedTest, OutputComesToTheCallerAsItArrives) {
  TempDir dir;
  WriteScript(dir / "talk", "echo out\necho err >&2\nexec 1>&- 2>&-\nsleep 0.3\nexit 4");
  std::string heard;
  dos::RunLimits limits;
  limits.time_limit_ms = 5000;
  limits.output = [&heard](std::string_view text) { heard.append(text); };
  // Output closed early: the wait for the end goes on without spinning on the closed pipe.
  dos::BoundedRunResult run = dos::RunHostProgramBounded({(dir / "talk").string()}, {}, limits);
  EXPECT_EQ(run.result, 4);
  EXPECT_EQ(run.stopped, dos::RunStop::kNone);
  EXPECT_EQ(heard, "out\nerr\n");
}

// Every runner's child dies with the process that started it: a runner killed with SIGKILL
// (which it cannot catch) leaves no archiver running on.
TEST(ChildDiesWithItsParent, KillingTheMiddleOfAChainEndsTheLeaf) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  for (const char* runner : {"program", "host", "bounded"}) {
    SCOPED_TRACE(runner);
    TempDir dir;
    fs::create_symlink(self, dir / "LEAF");
    pid_t middle = -1;
    {
      ScopedEnv role(kChainRole, "middle");
      ScopedEnv where(kChainDir, dir.path().string());
      ScopedEnv how(kChainRunner, runner);
      char* argv[] = {const_cast<char*>(self.c_str()), nullptr};
      ASSERT_EQ(posix_spawn(&middle, self.c_str(), nullptr, nullptr, argv, environ), 0);
    }
    for (int i = 0; i < 250 && !fs::exists(dir / "leaf.pid"); ++i) usleep(20000);
    ASSERT_TRUE(fs::exists(dir / "leaf.pid"));
    const int leaf = std::stoi(ReadFile(dir / "leaf.pid"));
    EXPECT_EQ(std::stoi(ReadFile(dir / "middle.pid")), middle);
    EXPECT_TRUE(Running(leaf));
    ASSERT_EQ(kill(middle, SIGKILL), 0);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    const auto start = std::chrono::steady_clock::now();
    while (Running(leaf) && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
      usleep(10000);
    }
    EXPECT_FALSE(Running(leaf));
    if (Running(leaf)) kill(leaf, SIGKILL);
  }
}

TEST(RunHostProgramBoundedTest, SaysWhyAChildEndedOrDidNotStart) {
  TempDir dir;
  WriteScript(dir / "crash", "kill -SEGV $$");
  WriteFile(dir / "garbage", "\x7f\x01\x02 not a program");
  fs::permissions(dir / "garbage", fs::perms::owner_all);
  dos::BoundedRunResult run =
      dos::RunHostProgramBounded({(dir / "crash").string()}, {}, {5000, 0, 50, {}, {}});
  EXPECT_EQ(run.result, 255);
  EXPECT_EQ(run.signal, SIGSEGV);
  EXPECT_EQ(run.stopped, dos::RunStop::kNone);
  run = dos::RunHostProgramBounded({(dir / "garbage").string()}, {}, {5000, 0, 50, {}, {}});
  EXPECT_EQ(run.result, -245);  // 11: bad format, from the exec that failed in the child
  EXPECT_EQ(run.start_errno, ENOEXEC);
  run = dos::RunHostProgramBounded({(dir / "missing").string()}, {}, {});
  EXPECT_EQ(run.result, -254);
  EXPECT_EQ(run.start_errno, ENOENT);
  dos::StartProblem problem;
  EXPECT_EQ(dos::RunProgram("/nowhere/at/all", &problem), -253);
  EXPECT_EQ(problem.host_errno, ENOENT);
}

TEST(RunHostProgramBoundedTest, HeldBackTerminationStopsTheChild) {
  TempDir dir;
  WriteScript(dir / "hang", "sleep 30");
  {
    dos::TerminationGuard guard;
    EXPECT_FALSE(dos::TerminationGuard::Requested());
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    EXPECT_TRUE(dos::TerminationGuard::Requested());
    dos::BoundedRunResult run =
        dos::RunHostProgramBounded({(dir / "hang").string()}, {}, {30000, 0, 50, {}, {}});
    EXPECT_EQ(run.stopped, dos::RunStop::kTermination);
    // Take the signal back, or the guard's end would end this test program.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    timespec none{0, 0};
    EXPECT_EQ(sigtimedwait(&term, nullptr, &none), SIGTERM);
  }
  EXPECT_TRUE(dos::ProcessExists(dos::CurrentProcessId()));
  EXPECT_FALSE(dos::ProcessExists(-1));
}

}  // namespace

namespace {

// Whether a process runs, judged by its stat file at each point of its end: running, a zombie
// nobody has waited for yet, and gone after the file was opened (the read then fails, which must
// not throw: leftovers of other nodes are looked at while their processes end).
TEST(ProcessExistsTest, AProcessEndingWhileItIsLookedAtIsNotRunning) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  const std::string stat_path = "/proc/" + std::to_string(child) + "/stat";
  auto stat_shows_running = [&] {
    const int fd = open(stat_path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    const bool running = dos::StatShowsRunning(fd);
    close(fd);
    return running;
  };
  EXPECT_TRUE(stat_shows_running());
  EXPECT_TRUE(dos::ProcessExists(child));

  const int opened_before_the_end = open(stat_path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(opened_before_the_end, 0);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(stat_shows_running()) << "a zombie";
  EXPECT_FALSE(dos::ProcessExists(child));

  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(dos::StatShowsRunning(opened_before_the_end)) << "ended after the open";
  close(opened_before_the_end);
  EXPECT_FALSE(dos::ProcessExists(child));
}

}  // namespace
