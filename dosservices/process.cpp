// Running other programs without a shell: a path and an argument vector. Every child dies with
// the process that started it (PR_SET_PDEATHSIG), which posix_spawn cannot ask, so the child is
// started the way posix_spawn starts one: a clone that shares our memory on a stack of its own
// while we wait for its exec, which spares copying the page tables of a large parent.
#include "dosservices/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>

#include "dosservices/doserror.h"
#include "dosservices/dospath.h"
#include "dosservices/strlib.h"

extern char** environ;

namespace dos {

namespace fs = std::filesystem;

namespace {

// Result of a program that could not be started: -256 + the DOS error number.
int StartFailure(int dos_error) {
  return -256 + dos_error;
}

// SpawnErrorToDos: the DOS loader's error for a reason the host could not start a program; the
// loader knows only these few codes, so anything else that refuses is access denied.
int SpawnErrorToDos(int host_errno) {
  // A full process table is the loader's lack of memory, not a lock conflict.
  if (host_errno == EAGAIN) return kOutOfMemory;
  switch (const int dos_error = ErrnoToDos(host_errno)) {
    case kFileNotFound:
    case kPathNotFound:
    case kTooManyOpenFiles:
    case kOutOfMemory:
    case kBadFormat:
      return dos_error;
    default:
      return kAccessDenied;
  }
}

bool EndsWithExecutableExtension(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  return EqualsIgnoringCase(ext, ".EXE") || EqualsIgnoringCase(ext, ".COM");
}

// What the child does before its exec: where its standard files go, where it runs, and whether
// it leads a process group of its own.
struct ChildSetup {
  bool stdin_null = false;
  std::string stdout_path;            // absolute; empty: inherited
  bool stderr_to_stdout = false;      // standard error where standard output goes
  int output_fd = -1;                 // >= 0: standard output and error both go to this descriptor
  std::string directory;              // empty: ours
  bool own_group = false;             // the child leads a new process group
  std::uint64_t file_size_limit = 0;  // RLIMIT_FSIZE of the child; 0: ours
};

// The child runs in our memory until its exec: only async-signal-safe calls, no allocation, no
// locks, and nothing it writes but its own stack and, when it cannot go on, the reason in the
// slot the parent reads once it is released (its errno is ours, which we do not read then).
// Its functions are left out of the address sanitizer's checks: the stack they run on is not one
// the sanitizer knows, and it would warn at every call that does not return.

[[noreturn, gnu::no_sanitize_address]] void ChildFails(int* start_error, int error) {
  *start_error = error;
  _exit(127);
}

// PlaceFd: makes `from` descriptor `to` of the child (inherited through exec).
[[gnu::no_sanitize_address]] bool PlaceFd(int from, int to) {
  if (from == to) return fcntl(to, F_SETFD, 0) == 0;  // dup2 would keep close-on-exec
  return dup2(from, to) == to;
}

[[gnu::no_sanitize_address]] bool OpenAs(const char* path, int flags, int to) {
  const int fd = open(path, flags, 0666);
  if (fd < 0) return false;
  const bool placed = PlaceFd(fd, to);
  if (fd != to) close(fd);
  return placed;
}

[[noreturn, gnu::no_sanitize_address]] void StartChild(const char* program, char* const* argv,
                                                       char* const* envp, const ChildSetup& setup,
                                                       pid_t parent, int* start_error) {
  // Every handler at its default (the mask still blocks everything, so none can run between),
  // whatever the parent has installed; ignored signals stay ignored no more.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &default_action, nullptr);
  }
  if (setup.own_group && setpgid(0, 0) != 0) ChildFails(start_error, errno);
  if (setup.stdin_null && !OpenAs("/dev/null", O_RDONLY, 0)) ChildFails(start_error, errno);
  if (!setup.stdout_path.empty() &&
      !OpenAs(setup.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 1)) {
    ChildFails(start_error, errno);
  }
  if (setup.stderr_to_stdout && dup2(1, 2) != 2) ChildFails(start_error, errno);
  if (setup.output_fd >= 0 && (!PlaceFd(setup.output_fd, 1) || !PlaceFd(setup.output_fd, 2))) {
    ChildFails(start_error, errno);
  }
  if (!setup.directory.empty() && chdir(setup.directory.c_str()) != 0) {
    ChildFails(start_error, errno);
  }
  if (setup.file_size_limit > 0) {
    const rlimit cap{static_cast<rlim_t>(setup.file_size_limit),
                     static_cast<rlim_t>(setup.file_size_limit)};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) ChildFails(start_error, errno);
  }
  // The child ends with its parent: a killed runner or adapter leaves no archiver running on.
  // SIGTERM rather than SIGKILL, so that an adapter among the children still stops its own tool
  // and removes its staging directory (its TerminationGuard) before it ends.
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) ChildFails(start_error, errno);
  // The parent may have died before the line above: then nobody waits for this child.
  if (getppid() != parent) _exit(127);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(program, argv, envp);
  ChildFails(start_error, errno);
}

struct ChildStart {
  const char* program;
  char* const* argv;
  char* const* envp;
  const ChildSetup* setup;
  pid_t parent;
  int* start_error;
};

[[gnu::no_sanitize_address]] int ChildEntry(void* start) {
  const auto& s = *static_cast<const ChildStart*>(start);
  StartChild(s.program, s.argv, s.envp, *s.setup, s.parent, s.start_error);
}

// The child's stack while it shares our memory: ample for the calls above (sanitized builds
// make their frames larger); pages it never touches are never mapped in.
constexpr std::size_t kChildStackSize = 256 * 1024;

// Spawn: starts program (an absolute or relative host path) with argv, in the environment with
// each override replacing an entry of the same name; 0 with the child's pid, or the start
// failure as a negative result (the host errno in *start_errno).
int Spawn(const fs::path& program, const std::vector<std::string>& argv, const ChildSetup& setup,
          pid_t& pid, const std::vector<std::string>& environment_overrides = {},
          int* start_errno = nullptr) {
  std::vector<char*> c_argv;
  c_argv.reserve(argv.size() + 1);
  for (const std::string& arg : argv) c_argv.push_back(const_cast<char*>(arg.c_str()));
  c_argv.push_back(nullptr);

  // Whatever our streams still buffer belongs before the child's output (the C++ streams write
  // through C stdio, see ConsoleWrite).
  std::fflush(nullptr);

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& o : environment_overrides) {
      if (std::string_view(o).substr(0, o.find('=') + 1) == name) replaced = true;
    }
    if (!replaced) environment.emplace_back(text);
  }
  environment.insert(environment.end(), environment_overrides.begin(), environment_overrides.end());
  std::vector<char*> c_environment;
  c_environment.reserve(environment.size() + 1);
  for (std::string& entry : environment) c_environment.push_back(entry.data());
  c_environment.push_back(nullptr);

  auto failed = [&](int error) {
    if (start_errno != nullptr) *start_errno = error;
    return StartFailure(SpawnErrorToDos(error));
  };
  // No handler of ours may run in the child before it has reset them all.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  // Shared with the child until its exec: a reason it could not start is written there.
  int start_error = 0;
  const ChildStart start{.program = program.c_str(),
                         .argv = c_argv.data(),
                         .envp = c_environment.data(),
                         .setup = &setup,
                         .parent = getpid(),
                         .start_error = &start_error};
  const std::unique_ptr<char[]> stack(new char[kChildStackSize]);
  // CLONE_VFORK: we go on once the child has called exec or ended, so its stack and the texts
  // it reads stay alive long enough.
  pid = clone(ChildEntry, stack.get() + kChildStackSize, CLONE_VM | CLONE_VFORK | SIGCHLD,
              const_cast<ChildStart*>(&start));
  const int clone_errno = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (pid < 0) return failed(clone_errno);
  if (start_error != 0) {
    // The child ended before or at exec: reap it and report why.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    return failed(start_error);
  }
  return 0;
}

int ExitResult(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 255;  // killed by a signal
}

// SpawnAndWait: starts program with argv and waits for it.
int SpawnAndWait(const fs::path& program, const std::vector<std::string>& argv,
                 const ChildSetup& setup,
                 const std::vector<std::string>& environment_overrides = {},
                 int* start_errno = nullptr) {
  pid_t pid = -1;
  if (int failed = Spawn(program, argv, setup, pid, environment_overrides, start_errno);
      failed != 0) {
    return failed;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return StartFailure(kGeneralFailure);
  }
  return ExitResult(status);
}

sigset_t TerminationSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
  return set;
}

// A pidfd of the child, readable when it ends; closed on scope exit.
class PidFd {
 public:
  explicit PidFd(pid_t pid) : fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
  PidFd(const PidFd&) = delete;
  PidFd& operator=(const PidFd&) = delete;
  ~PidFd() {
    if (fd_ >= 0) close(fd_);
  }
  // Wait: sleeps until the child ends, `output` (when >= 0) has something to read, or
  // timeout_ms passes.
  void Wait(int timeout_ms, int output) const {
    pollfd entries[2];
    nfds_t count = 0;
    if (fd_ >= 0) entries[count++] = pollfd{fd_, POLLIN, 0};
    if (output >= 0) entries[count++] = pollfd{output, POLLIN, 0};
    if (count > 0) {
      poll(entries, count, timeout_ms);
      return;
    }
    // No pidfd (an old kernel): a plain sleep.
    timespec pause{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
  }

 private:
  int fd_ = -1;
};

// CheckStartable: 0 when program names an existing non-directory, else the DOS error (and the
// host errno in *host_errno).
int CheckStartable(const fs::path& program, int* host_errno = nullptr) {
  struct stat st {};
  if (stat(program.c_str(), &st) != 0) {
    if (host_errno != nullptr) *host_errno = errno;
    return SpawnErrorToDos(errno);
  }
  if (S_ISDIR(st.st_mode)) {
    if (host_errno != nullptr) *host_errno = EISDIR;
    return kAccessDenied;
  }
  return 0;
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t blank = text.find(' ', pos);
    if (blank == std::string_view::npos) blank = text.size();
    // Runs of blanks separate like one: a DOS program sees its tail as text, so an empty word
    // carries nothing a host program could use.
    if (blank > pos) words.emplace_back(text.substr(pos, blank - pos));
    pos = blank + 1;
  }
  return words;
}

bool IsExecutableFile(const fs::path& candidate) {
  struct stat st {};
  return stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(candidate.c_str(), X_OK) == 0;
}

}  // namespace

int RunProgram(std::string_view command_line, StartProblem* problem) {
  std::size_t start = command_line.find_first_not_of(' ');
  if (start == std::string_view::npos) return -1;
  command_line.remove_prefix(start);

  std::size_t blank = command_line.find(' ');
  std::string_view program_text = command_line.substr(0, blank);
  std::string_view argument_text =
      blank == std::string_view::npos ? std::string_view() : command_line.substr(blank + 1);

  auto failed = [&](int dos_error, const fs::path& host, int host_errno) {
    if (problem != nullptr) {
      problem->host_path = host;
      problem->host_errno = host_errno;
    }
    return StartFailure(dos_error);
  };
  ResolvedPath resolved = ResolvePath(program_text);
  if (resolved.error != 0) return failed(resolved.error, {}, ENOENT);
  if (!resolved.exists && EndsWithExecutableExtension(program_text)) {
    ResolvedPath bare = ResolvePath(program_text.substr(0, program_text.size() - 4));
    if (bare.error == 0 && bare.exists) resolved = bare;
  }
  if (!resolved.exists) return failed(kFileNotFound, resolved.host, ENOENT);
  return RunProgramAt(resolved.host, argument_text, problem);
}

int RunProgramAt(const fs::path& program, std::string_view argument_text, StartProblem* problem) {
  auto failed = [&](int dos_error, int host_errno) {
    if (problem != nullptr) {
      problem->host_path = program;
      problem->host_errno = host_errno;
    }
    return StartFailure(dos_error);
  };
  int host_errno = 0;
  if (int error = CheckStartable(program, &host_errno); error != 0)
    return failed(error, host_errno);
  std::vector<std::string> argv{program.string()};
  for (std::string& word : SplitAtBlanks(argument_text)) argv.push_back(std::move(word));
  const int result = SpawnAndWait(program, argv, ChildSetup{}, {}, &host_errno);
  if (result < 0) return failed(result + 256, host_errno);
  return result;
}

namespace {

// A pipe that carries a child's standard output and error to us; both ends closed on scope exit.
class OutputPipe {
 public:
  OutputPipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) == 0) {
      read_ = ends[0];
      write_ = ends[1];
      fcntl(read_, F_SETFL, fcntl(read_, F_GETFL) | O_NONBLOCK);
    }
  }
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;
  ~OutputPipe() {
    CloseWrite();
    if (read_ >= 0) close(read_);
  }
  bool ok() const { return read_ >= 0; }
  int read_end() const { return read_; }
  int write_end() const { return write_; }
  void CloseWrite() {
    if (write_ >= 0) close(write_);
    write_ = -1;
  }
  // Drain: hands what is waiting in the pipe to `sink`, without blocking; false once every
  // writer is gone.
  bool Drain(const std::function<void(std::string_view)>& sink) const {
    char buffer[8192];
    while (true) {
      ssize_t got = read(read_, buffer, sizeof buffer);
      if (got > 0) {
        sink(std::string_view(buffer, static_cast<std::size_t>(got)));
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        return got < 0;  // EAGAIN: nothing more for now; 0: end of file
      }
    }
  }

 private:
  int read_ = -1;
  int write_ = -1;
};

// PrepareHostRun: the program and child set-up of RunHostProgram; 0, or a start failure (the
// host errno in *start_errno).
int PrepareHostRun(const std::vector<std::string>& argv, const HostRunOptions& options,
                   fs::path& program, ChildSetup& setup, int* start_errno) {
  if (argv.empty() || argv[0].empty()) return -1;
  auto failed = [&](int dos_error, int host_errno) {
    if (start_errno != nullptr) *start_errno = host_errno;
    return StartFailure(dos_error);
  };

  if (argv[0].find('/') == std::string::npos) {
    std::optional<fs::path> found = FindOnPath(argv[0]);
    if (!found) return failed(kFileNotFound, ENOENT);
    program = *found;
  } else {
    std::error_code ec;
    program = fs::absolute(argv[0], ec);  // the child may change directory before exec
    if (ec) return failed(kPathNotFound, ec.value());
  }
  int host_errno = 0;
  if (int error = CheckStartable(program, &host_errno); error != 0) {
    return failed(error, host_errno);
  }

  setup.stdin_null = options.stdin_null;
  // The output file is named absolutely before the child changes directory, so a relative name
  // means the caller's directory.
  if (!options.stdout_path.empty()) {
    std::error_code ec;
    setup.stdout_path = fs::absolute(options.stdout_path, ec).string();
    if (ec) return failed(kPathNotFound, ec.value());
  }
  setup.stderr_to_stdout = options.stderr_to_stdout;
  if (!options.working_directory.empty()) {
    std::error_code ec;
    if (!fs::is_directory(options.working_directory, ec)) return failed(kPathNotFound, ENOENT);
    setup.directory = options.working_directory.string();
  }
  return 0;
}

// StopGroup: kills the child's whole process group and reaps the child.
int StopGroup(pid_t pid) {
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitResult(status);
}

}  // namespace

int RunHostProgram(const std::vector<std::string>& argv, const HostRunOptions& options) {
  fs::path program;
  ChildSetup setup;
  if (int failed = PrepareHostRun(argv, options, program, setup, nullptr); failed != 0) {
    return failed;
  }
  return SpawnAndWait(program, argv, setup, options.environment_overrides);
}

BoundedRunResult RunHostProgramBounded(const std::vector<std::string>& argv,
                                       const HostRunOptions& options, const RunLimits& limits) {
  BoundedRunResult outcome;
  fs::path program;
  ChildSetup setup;
  outcome.result = PrepareHostRun(argv, options, program, setup, &outcome.start_errno);
  if (outcome.result != 0) return outcome;
  OutputPipe pipe;
  if (limits.output) {
    if (!pipe.ok()) {
      outcome.start_errno = EMFILE;
      outcome.result = StartFailure(kTooManyOpenFiles);
      return outcome;
    }
    setup.output_fd = pipe.write_end();
  }
  setup.own_group = true;
  setup.file_size_limit = limits.file_size_limit_bytes;
  pid_t pid = -1;
  outcome.result =
      Spawn(program, argv, setup, pid, options.environment_overrides, &outcome.start_errno);
  pipe.CloseWrite();
  if (outcome.result != 0) return outcome;
  int output = limits.output ? pipe.read_end() : -1;
  PidFd child(pid);
  const auto start = std::chrono::steady_clock::now();
  const int interval_ms = limits.check_interval_ms > 0 ? limits.check_interval_ms : 100;
  while (true) {
    // WNOWAIT: the ended child stays unreaped, so its id (the group's) cannot be reused before
    // the group is killed.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 &&
        errno != EINTR) {
      outcome.result = StartFailure(kGeneralFailure);
      return outcome;
    }
    // Once the pipe is at its end it is no longer watched, or the wait would return at once.
    if (output >= 0 && !pipe.Drain(limits.output)) output = -1;
    if (info.si_pid == pid) {
      const bool signalled = info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
      const bool file_too_large = signalled && info.si_status == SIGXFSZ;
      // Whatever the tool started and left running goes with it.
      outcome.result = StopGroup(pid);
      if (signalled) outcome.signal = info.si_status;
      if (file_too_large) outcome.stopped = RunStop::kOverLimit;
      if (output >= 0) pipe.Drain(limits.output);
      return outcome;
    }
    const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
    RunStop stop = RunStop::kNone;
    if (TerminationGuard::Requested()) {
      stop = RunStop::kTermination;
    } else if (limits.time_limit_ms > 0 && elapsed_ms >= limits.time_limit_ms) {
      stop = RunStop::kTimeLimit;
    } else if (limits.within_limits && !limits.within_limits()) {
      stop = RunStop::kOverLimit;
    }
    if (stop != RunStop::kNone) {
      outcome.result = StopGroup(pid);
      outcome.stopped = stop;
      if (output >= 0) pipe.Drain(limits.output);
      return outcome;
    }
    int wait_ms = interval_ms;
    if (limits.time_limit_ms > 0) {
      wait_ms = static_cast<int>(
          std::min<long long>(wait_ms, std::max<long long>(1, limits.time_limit_ms - elapsed_ms)));
    }
    child.Wait(wait_ms, output);
  }
}

constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGINT, SIGHUP};

TerminationGuard::TerminationGuard() {
  sigset_t set = TerminationSignals();
  sigset_t before;
  sigemptyset(&before);
  sigprocmask(SIG_BLOCK, &set, &before);
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    held_before_[i] = sigismember(&before, kTerminationSignals[i]) == 1;
  }
}

TerminationGuard::~TerminationGuard() {
  if (Requested()) {
    std::fflush(nullptr);
  }
  // A held-back signal is delivered now, and its default action ends the program.
  sigset_t set;
  sigemptyset(&set);
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    if (!held_before_[i]) sigaddset(&set, kTerminationSignals[i]);
  }
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool TerminationGuard::Requested() {
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) != 0) return false;
  return sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1 ||
         sigismember(&pending, SIGHUP) == 1;
}

int CurrentProcessId() {
  return static_cast<int>(getpid());
}

std::string HostName() {
  char name[256] = {};
  // A name cut at the buffer's end may lack its terminator: the last byte stays zero.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

bool StatShowsRunning(int stat_fd) {
  // One read: the kernel makes the whole line at once. A process that ended since the file was
  // opened fails the read (ESRCH).
  char text[1024];
  const ssize_t got = read(stat_fd, text, sizeof text);
  if (got < 0) return errno != ESRCH;
  const std::string_view line(text, static_cast<std::size_t>(got));
  // The command name in parentheses may hold any byte, ')' too: the state follows the last one.
  const std::size_t close = line.rfind(')');
  return close == std::string_view::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

bool ProcessExists(int pid) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  // A zombie (a killed program whose parent is gone too, left to a reaper that may never come)
  // runs no more. Without a stat file to read (no /proc), the signal test stands.
  const int stat_fd =
      open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (stat_fd < 0) return true;
  const bool running = StatShowsRunning(stat_fd);
  close(stat_fd);
  return running;
}

std::optional<fs::path> FindOnPath(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    fs::path candidate(name);
    if (IsExecutableFile(candidate)) return candidate;
    return std::nullopt;
  }
  std::optional<std::string> path_variable = GetEnv("PATH");
  std::string_view dirs = path_variable ? std::string_view(*path_variable) : "/usr/bin:/bin";
  std::size_t pos = 0;
  while (true) {
    std::size_t colon = dirs.find(':', pos);
    std::string_view dir =
        dirs.substr(pos, colon == std::string_view::npos ? dirs.npos : colon - pos);
    fs::path candidate = (dir.empty() ? fs::path(".") : fs::path(dir)) / name;
    if (IsExecutableFile(candidate)) {
      std::error_code ec;
      fs::path absolute = fs::absolute(candidate, ec);
      return ec ? candidate : absolute;
    }
    if (colon == std::string_view::npos) break;
    pos = colon + 1;
  }
  return std::nullopt;
}

fs::path HostProgramPath() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

std::string ProgramPath() {
  fs::path host = HostProgramPath();
  if (std::optional<std::string> dos_text = HostToDosPath(host)) return *dos_text;
  return host.string();
}

std::optional<std::string> GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace dos
