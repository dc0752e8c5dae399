// Running other programs, never through a shell.
//
// RunProgram takes a DOS command line: the program path is the text up to the first blank,
// resolved like any DOS path; when no such file exists and the name ends in .EXE or .COM the
// same name without the extension is tried (C:\SIFT\SERL.EXE finds serl). The rest is split at
// blanks into the child's arguments: no quoting, globbing or expansion, so ';', '$(...)' and
// backquotes are plain characters. Blanks before the program are skipped; a run of blanks
// separates like one (no empty arguments). Neither the path nor the argument text is cut to the
// old DOS buffer sizes. argv[0] is the program's host path. Standard input, output and error
// are inherited; the child starts with no blocked signals and default signal handlers, and no
// descriptor but these three (every other one the suite opens is close-on-exec).
//
// Every child of every Run function ends with the thread that started it (Linux
// PR_SET_PDEATHSIG, SIGTERM, which an adapter's TerminationGuard turns into stopping its tool
// and removing its staging first): a runner or adapter killed with SIGKILL leaves no archiver or
// scanner running on, and no staging directory behind. So a program must start children from a
// thread that outlives them (all of the suite's programs do from their only thread). A child's own
// children are not covered.
//
//   result   meaning
//   0..255   the child's exit status
//   255      the child was killed by a signal
//   -1       empty command line, nothing run
//   -256+e   the child could not be started, e = DOS error (2 not found, 3 path not found,
//            5 access denied, 8 out of memory, 11 bad format); -254 for a missing program
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// StartProblem: why a program could not be started.
struct StartProblem {
  std::filesystem::path host_path;  // the program's host path, when the DOS path maps to one
  int host_errno = 0;               // the host's reason (ENOENT, EACCES, ENOEXEC, ...)
};

// RunProgram: runs a DOS command line as described above and waits for it; when it cannot be
// started and `problem` is given, says why there.
int RunProgram(std::string_view command_line, StartProblem* problem = nullptr);

// RunProgramAt: as RunProgram, for a program already resolved to its host path (by
// CheckProgram): a run that starts the same program again and again looks it up once. The
// argument text is split as RunProgram splits the rest of its command line.
int RunProgramAt(const std::filesystem::path& program, std::string_view argument_text,
                 StartProblem* problem = nullptr);

struct HostRunOptions {
  std::filesystem::path working_directory;  // empty: the current one
  std::filesystem::path stdout_path;        // empty: inherited; else truncated and written
  bool stderr_to_stdout = false;            // send standard error where standard output goes
  bool stdin_null = true;                   // the child never reads our standard input
  // "NAME=VALUE" entries the child gets in place of our own NAME (or beside our environment).
  std::vector<std::string> environment_overrides;
};

// RunHostProgram: runs a host program (argv[0] is a path, or a bare name looked up on PATH)
// with exactly these arguments; same result convention as RunProgram.
int RunHostProgram(const std::vector<std::string>& argv, const HostRunOptions& options = {});

// Limits of RunHostProgramBounded.
struct RunLimits {
  int time_limit_ms = 0;                    // 0: no time limit
  std::uint64_t file_size_limit_bytes = 0;  // the largest file the child may write; 0: none
  int check_interval_ms = 100;              // how often within_limits is asked
  std::function<bool()> within_limits;      // false stops the child; empty: always within
  // When set, the child's standard output and error come here (through a pipe) as they arrive,
  // instead of going where HostRunOptions says.
  std::function<void(std::string_view)> output;
};

enum class RunStop {
  kNone,         // the child ended by itself
  kTimeLimit,    // it ran past time_limit_ms
  kOverLimit,    // within_limits said no, or it wrote past file_size_limit_bytes
  kTermination,  // a termination signal held back by a TerminationGuard arrived
};

struct BoundedRunResult {
  int result = 0;  // as RunHostProgram (255 when the child was stopped)
  RunStop stopped = RunStop::kNone;
  int signal = 0;       // the signal that ended the child by itself (not one of our stops)
  int start_errno = 0;  // the host's reason when the child could not be started
};

// RunHostProgramBounded: RunHostProgram with limits. The child runs in a process group of its
// own, its file size limit set before it starts; when a limit is passed, or a TerminationGuard
// holds back a termination signal, the whole group is killed (SIGKILL) and reaped before this
// returns.
BoundedRunResult RunHostProgramBounded(const std::vector<std::string>& argv,
                                       const HostRunOptions& options, const RunLimits& limits);

// TerminationGuard: while one lives, SIGTERM, SIGINT and SIGHUP are held back, so that the
// program can stop its children and remove its temporary files first. When the guard goes and
// such a signal arrived meanwhile, the program ends by that signal (after flushing its output).
// Make it the first object of main, so that every other clean-up runs before it goes.
class TerminationGuard {
 public:
  TerminationGuard();
  TerminationGuard(const TerminationGuard&) = delete;
  TerminationGuard& operator=(const TerminationGuard&) = delete;
  ~TerminationGuard();

  // Requested: true when a held-back termination signal is waiting.
  static bool Requested();

 private:
  // Which of SIGTERM, SIGINT and SIGHUP were held back already; they stay so.
  std::array<bool, 3> held_before_{};
};

// CurrentProcessId: the running program's process id.
int CurrentProcessId();

// HostName: the machine's host name ("localhost" when it has none), to tell the sysop which of
// several machines sharing a disk a process id belongs to.
std::string HostName();

// ProcessExists: false when no process with this id runs (none has it, or it is a zombie), so
// that what a killed program left behind can go.
bool ProcessExists(int pid);

// StatShowsRunning: from an open /proc/PID/stat, false for a zombie or for a process that ended
// since the file was opened; true when the text cannot be made out.
bool StatShowsRunning(int stat_fd);

// FindOnPath: the host path of an executable found on PATH, or nothing.
std::optional<std::filesystem::path> FindOnPath(std::string_view name);

// ProgramPath: the DOS path of the running program itself (its host path when no drive holds it).
std::string ProgramPath();

// HostProgramPath: the host path of the running program itself.
std::filesystem::path HostProgramPath();

// GetEnv: an environment variable, or nothing when it is not set.
std::optional<std::string> GetEnv(std::string_view name);

}  // namespace dos
