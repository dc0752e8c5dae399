// The configuration file: finding it, taking its option line, and the per-node description
// file paths on the lines after it.
//
//   line 1        /D /L /M:640X480      further options (not upper-cased: write them in capitals)
//   line 2        C:\PCB\NODE1\UPDESC   description file of node 1
//   line k + 1    ...                   description file of node k
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pixspec/options.h"

namespace pixspec {

// Where FindConfigFile looks: the current directory, the program's directory and PATH.
struct ConfigLookup {
  std::string currentDirectory;          // DOS text, e.g. C:\BBS
  std::string programPath;               // as RunProgramPath gives it
  std::optional<std::string> pathValue;  // the PATH variable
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

// ReadConfigOptions: once per run, the first line of the configuration file (found as above
// when the name has no drive or directory); nothing when there is no file to read, in which
// case configFile is emptied.
std::optional<std::string> ReadConfigOptions(TesterOptions& options, const ConfigLookup& lookup);

// ConfigDescriptionPath: the description file path on the configuration line of the node (node
// 0 counts as 1); the last path line when there are fewer, empty when there is none.
std::string ConfigDescriptionPath(const TesterOptions& options);

}  // namespace pixspec
