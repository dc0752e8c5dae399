// The sysop's commands: indexing file areas, forgetting files, and the index's figures.
//
// Each prints what it did on standard output and returns the program's exit code: 0 done,
// 5 failed (with a line that says why). Paths are DOS paths, resolved like every other path.
#pragma once

#include <string>
#include <vector>

#include "dupcheck/settings.h"

namespace dupcheck {

// RunIndex: indexes every directory; a progress line redraws while it runs on a terminal.
int RunIndex(const std::vector<std::string>& dos_dirs, const Settings& settings);

// RunForget: removes files (or every file below a directory) from the index.
int RunForget(const std::vector<std::string>& dos_paths, const Settings& settings);

// RunStats: prints the index's location and counts.
int RunStats(const Settings& settings);

}  // namespace dupcheck
