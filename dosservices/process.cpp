// Running other programs with posix_spawn: a path and an argument vector, never a shell.
#include "dosservices/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>

#include "dosservices/doserror.h"
#include "dosservices/dospath.h"

extern char** environ;

namespace dos {

namespace fs = std::filesystem;

namespace {

// Result of a program that could not be started: -256 + the DOS error number.
int StartFailure(int dos_error) {
  return -256 + dos_error;
}

// SpawnErrorToDos: the DOS loader's error for a reason the host could not start a program.
int SpawnErrorToDos(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOMEM:
    case E2BIG:
    case EAGAIN:
      return kOutOfMemory;
    case ENOEXEC:
    case ELIBBAD:
      return kBadFormat;
    default:
      return kAccessDenied;  // EACCES, EPERM, EISDIR, ETXTBSY and anything else that refuses
  }
}

bool EndsWithExecutableExtension(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return ext == ".EXE" || ext == ".COM";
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
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &empty);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_{};
};

// SpawnAndWait: starts program (an absolute or relative host path) with argv and waits for it.
int SpawnAndWait(const fs::path& program, const std::vector<std::string>& argv,
                 FileActions& actions, const std::vector<std::string>& environment_overrides = {}) {
  std::vector<char*> c_argv;
  c_argv.reserve(argv.size() + 1);
  for (const std::string& arg : argv) c_argv.push_back(const_cast<char*>(arg.c_str()));
  c_argv.push_back(nullptr);

  // Whatever our streams still buffer belongs before the child's output.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);

  // The child's environment: ours, with each override replacing an entry of the same name.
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

  SpawnAttributes attributes;
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), c_argv.data(),
                       c_environment.data());
  if (rc != 0) return StartFailure(SpawnErrorToDos(rc));

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return StartFailure(kGeneralFailure);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 255;  // killed by a signal
}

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

int RunHostProgram(const std::vector<std::string>& argv, const HostRunOptions& options) {
  if (argv.empty() || argv[0].empty()) return -1;

  fs::path program;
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

  FileActions actions;
  if (options.stdin_null) {
    posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0);
  }
  // The output file is opened before the child changes directory, so a relative name means
  // the caller's directory; we open it here to report a failure as ours, not the child's.
  std::string stdout_text;
  if (!options.stdout_path.empty()) {
    std::error_code ec;
    stdout_text = fs::absolute(options.stdout_path, ec).string();
    if (ec) return StartFailure(kPathNotFound);
    posix_spawn_file_actions_addopen(actions.get(), 1, stdout_text.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0666);
  }
  if (options.stderr_to_stdout) posix_spawn_file_actions_adddup2(actions.get(), 1, 2);
  std::string directory_text;
  if (!options.working_directory.empty()) {
    std::error_code ec;
    if (!fs::is_directory(options.working_directory, ec)) return StartFailure(kPathNotFound);
    directory_text = options.working_directory.string();
    posix_spawn_file_actions_addchdir_np(actions.get(), directory_text.c_str());
  }
  return SpawnAndWait(program, argv, actions, options.environment_overrides);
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
