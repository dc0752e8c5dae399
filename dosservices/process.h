// Running other programs, never through a shell.
//
// RunProgram takes a DOS command line: the program path is the text up to the first blank,
// resolved like any DOS path; when no such file exists and the name ends in .EXE or .COM the
// same name without the extension is tried (C:\SIFT\SERL.EXE finds serl). The rest is split at
// blanks into the child's arguments: no quoting, globbing or expansion, so ';', '$(...)' and
// backquotes are plain characters. Blanks before the program are skipped; a run of blanks
// separates like one (no empty arguments). Neither the path nor the argument text is cut to the
// old DOS buffer sizes. argv[0] is the program's host path. Standard input, output and error
// are inherited; the child starts with no blocked signals and default signal handlers.
//
//   result   meaning
//   0..255   the child's exit status
//   255      the child was killed by a signal
//   -1       empty command line, nothing run
//   -256+e   the child could not be started, e = DOS error (2 not found, 3 path not found,
//            5 access denied, 8 out of memory, 11 bad format); -254 for a missing program
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// RunProgram: runs a DOS command line as described above and waits for it.
int RunProgram(std::string_view command_line);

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

// FindOnPath: the host path of an executable found on PATH, or nothing.
std::optional<std::filesystem::path> FindOnPath(std::string_view name);

// ProgramPath: the DOS path of the running program itself (its host path when no drive holds it).
std::string ProgramPath();

// HostProgramPath: the host path of the running program itself.
std::filesystem::path HostProgramPath();

// GetEnv: an environment variable, or nothing when it is not set.
std::optional<std::string> GetEnv(std::string_view name);

}  // namespace dos
