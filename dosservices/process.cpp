// Running other programs with posix_spawn: a path and an argument vector, never a shell.
#include "dosservices/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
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
#include <fstream>
#include <iterator>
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

// RAII wrappers so every early return frees the spawn objects.
class FileActions {
 public:
  FileActions() { posix_spawn_file_actions_init(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
};

class SpawnAttributes {
 public:
  // The child starts with no blocked signals and every handler at its default, whatever the
  // parent has installed or blocked.
  // With own_group the child leads a new process group, so that it can be stopped with all
  // the programs it starts.
  explicit SpawnAttributes(bool own_group = false) {
    posix_spawnattr_init(&attr_);
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &empty);
    posix_spawnattr_setsigdefault(&attr_, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (own_group) {
      posix_spawnattr_setpgroup(&attr_, 0);
      flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attr_, flags);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_{};
};

// Spawn: starts program (an absolute or relative host path) with argv, in the environment with
// each override replacing an entry of the same name; the child's pid, or the start failure as a
// negative result.
int Spawn(const fs::path& program, const std::vector<std::string>& argv, FileActions& actions,
          bool own_group, pid_t& pid, const std::vector<std::string>& environment_overrides = {}) {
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

  SpawnAttributes attributes(own_group);
  int rc = posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), c_argv.data(),
                       c_environment.data());
  if (rc != 0) return StartFailure(SpawnErrorToDos(rc));
  return 0;
}

int ExitResult(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 255;  // killed by a signal
}

// SpawnAndWait: starts program with argv and waits for it.
int SpawnAndWait(const fs::path& program, const std::vector<std::string>& argv,
                 FileActions& actions, const std::vector<std::string>& environment_overrides = {}) {
  pid_t pid = -1;
  if (int failed = Spawn(program, argv, actions, false, pid, environment_overrides); failed != 0) {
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

// CheckStartable: 0 when program names an existing non-directory, else the DOS error.
int CheckStartable(const fs::path& program) {
  struct stat st {};
  if (stat(program.c_str(), &st) != 0) return SpawnErrorToDos(errno);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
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

int RunProgram(std::string_view command_line) {
  std::size_t start = command_line.find_first_not_of(' ');
  if (start == std::string_view::npos) return -1;
  command_line.remove_prefix(start);

  std::size_t blank = command_line.find(' ');
  std::string_view program_text = command_line.substr(0, blank);
  std::string_view argument_text =
      blank == std::string_view::npos ? std::string_view() : command_line.substr(blank + 1);

  ResolvedPath resolved = ResolvePath(program_text);
  if (resolved.error != 0) return StartFailure(resolved.error);
  if (!resolved.exists && EndsWithExecutableExtension(program_text)) {
    ResolvedPath bare = ResolvePath(program_text.substr(0, program_text.size() - 4));
    if (bare.error == 0 && bare.exists) resolved = bare;
  }
  if (!resolved.exists) return StartFailure(kFileNotFound);
  if (int error = CheckStartable(resolved.host); error != 0) return StartFailure(error);

  std::vector<std::string> argv{resolved.host.string()};
  for (std::string& word : SplitAtBlanks(argument_text)) argv.push_back(std::move(word));
  FileActions actions;
  return SpawnAndWait(resolved.host, argv, actions);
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

// PrepareHostRun: the program and file actions of RunHostProgram; 0, or a start failure.
int PrepareHostRun(const std::vector<std::string>& argv, const HostRunOptions& options,
                   fs::path& program, FileActions& actions, std::string& stdout_text,
                   std::string& directory_text) {
  if (argv.empty() || argv[0].empty()) return -1;

  if (argv[0].find('/') == std::string::npos) {
    std::optional<fs::path> found = FindOnPath(argv[0]);
    if (!found) return StartFailure(kFileNotFound);
    program = *found;
  } else {
    std::error_code ec;
    program = fs::absolute(argv[0], ec);  // the child may change directory before exec
    if (ec) return StartFailure(kPathNotFound);
  }
  if (int error = CheckStartable(program); error != 0) return StartFailure(error);

  if (options.stdin_null) {
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  }
  // The output file is opened before the child changes directory, so a relative name means
  // the caller's directory; we open it here to report a failure as ours, not the child's.
  if (!options.stdout_path.empty()) {
    std::error_code ec;
    stdout_text = fs::absolute(options.stdout_path, ec).string();
    if (ec) return StartFailure(kPathNotFound);
    posix_spawn_file_actions_addopen(actions.get(), 1, stdout_text.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }
  if (options.stderr_to_stdout) posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  if (!options.working_directory.empty()) {
    std::error_code ec;
    if (!fs::is_directory(options.working_directory, ec)) return StartFailure(kPathNotFound);
    directory_text = options.working_directory.string();
    posix_spawn_file_actions_addchdir_np(actions.get(), directory_text.c_str());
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
  FileActions actions;
  std::string stdout_text;
  std::string directory_text;
  if (int failed = PrepareHostRun(argv, options, program, actions, stdout_text, directory_text);
      failed != 0) {
    return failed;
  }
  return SpawnAndWait(program, argv, actions, options.environment_overrides);
}

BoundedRunResult RunHostProgramBounded(const std::vector<std::string>& argv,
                                       const HostRunOptions& options, const RunLimits& limits) {
  BoundedRunResult outcome;
  fs::path program;
  FileActions actions;
  std::string stdout_text;
  std::string directory_text;
  outcome.result = PrepareHostRun(argv, options, program, actions, stdout_text, directory_text);
  if (outcome.result != 0) return outcome;
  OutputPipe pipe;
  if (limits.output) {
    if (!pipe.ok()) {
      outcome.result = StartFailure(kTooManyOpenFiles);
      return outcome;
    }
    posix_spawn_file_actions_adddup2(actions.get(), pipe.write_end(), 1);
    posix_spawn_file_actions_adddup2(actions.get(), pipe.write_end(), 2);
  }
  pid_t pid = -1;
  outcome.result = Spawn(program, argv, actions, true, pid, options.environment_overrides);
  pipe.CloseWrite();
  if (outcome.result != 0) return outcome;
  int output = limits.output ? pipe.read_end() : -1;
  if (limits.file_size_limit_bytes > 0) {
    // Set on the running child: a limit set here before the start would bind this process too.
    rlimit cap{static_cast<rlim_t>(limits.file_size_limit_bytes),
               static_cast<rlim_t>(limits.file_size_limit_bytes)};
    prlimit(pid, RLIMIT_FSIZE, &cap, nullptr);
  }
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
      const bool file_too_large = info.si_code != CLD_EXITED && info.si_status == SIGXFSZ;
      // Whatever the tool started and left running goes with it.
      outcome.result = StopGroup(pid);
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

bool ProcessExists(int pid) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  // A zombie (a killed program whose parent is gone too, left to a reaper that may never come)
  // runs no more.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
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
