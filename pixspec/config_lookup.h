// Finding the configuration file: the current directory, the program's directory, then PATH
// (a DOS-style list with ";" or "\", else the host's own list, each directory by its DOS name).
//
//   name          current dir   program           PATH                     found
//   PIXSPEC.CFG   C:\BBS        C:\BIN\PIXSPEC    C:\CFG                   C:\BBS\PIXSPEC.CFG
//   PIXSPEC.CFG   (not there)   (not there)       C:\NOWHERE;C:\CFG\       C:\CFG\PIXSPEC.CFG
//   *.CFG, SUB\X.CFG, C:X.CFG                                              (never looked up)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pixspec {

// Where FindConfigFile looks: the current directory, the program's directory and PATH.
struct ConfigLookup {
  std::string current_directory;          // DOS text, e.g. C:\BBS
  std::string program_path;               // as RunProgramPath gives it
  std::optional<std::string> path_value;  // the PATH variable
};

// HostConfigLookup: the lookup places of this process.
ConfigLookup HostConfigLookup();

// RunProgramPath: the program's DOS path; only its file name when the program's directory is
// the current directory itself.
std::string RunProgramPath(std::string_view program_path, std::string_view current_directory);

// FindConfigFile: the DOS path of the configuration file `name` in the current directory, the
// program's directory or a PATH directory (first found wins); empty when it is nowhere, or when
// the name holds "*", "?", "\" or ":".
std::string FindConfigFile(std::string_view name, const ConfigLookup& lookup);

}  // namespace pixspec
