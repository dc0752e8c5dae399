// The configuration file: its option line, and the per-node description file paths on the
// lines after it (where it is found: config_lookup.h).
//
//   line 1        /D /L /M:640X480      further options (not upper-cased: write them in capitals)
//   line 2        C:\PCB\NODE1\UPDESC   description file of node 1
//   line k + 1    ...                   description file of node k
#pragma once

#include <optional>
#include <string>

#include "pixspec/config_lookup.h"
#include "pixspec/options.h"

namespace pixspec {

// ReadConfigOptions: once per run, the first line of the configuration file (found as
// FindConfigFile does when the name has no drive or directory); nothing when there is no file
// to read, in which case config_file is emptied.
std::optional<std::string> ReadConfigOptions(TesterOptions& options, const ConfigLookup& lookup);

// ConfigDescriptionPath: the description file path on the configuration line of the node (node
// 0 counts as 1); the last path line when there are fewer, empty when there is none.
std::string ConfigDescriptionPath(const TesterOptions& options);

}  // namespace pixspec
