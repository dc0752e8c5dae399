// Extracting archives with a real tool, safely.
//
// Each archive is copied under a fixed name (ARCHIVE.ZIP, ...) into a fresh staging directory
// inside the target, so that no name from outside reaches the tool's own option or wildcard
// parsing; the tool extracts without paths into the staging directory; then only regular files
// are moved into the target (safe_move.h) and the staging directory goes, with any link the tool
// made.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/run_adapter.h"

namespace adapters {

enum class ArchiveKind { kZip, kLzh, kArj };

// ExtractArchives: extracts every archive into `target`, overwriting; the highest exit code of
// all runs (0 = every archive extracted cleanly; see exit_codes.h). An extraction that passes the
// size cap of tool_run.h leaves nothing in the target and counts as damaged.
int ExtractArchives(std::string_view program, ArchiveKind kind,
                    const std::vector<std::filesystem::path>& archives,
                    const std::filesystem::path& target);

// ExtractNamedArchives: the extract command of an archiver adapter: `names` holds an archive (or
// a DOS wildcard of archives) and an optional target directory; the exit code (a command line
// that does not fit is reported as Usage() does).
int ExtractNamedArchives(const Adapter& adapter, ArchiveKind kind,
                         const std::vector<std::string>& names);

// ExtractCommand: the real tool's command line for one archive copy, extracting without paths
// into the current directory, never prompting.
std::vector<std::string> ExtractCommand(ArchiveKind kind, const std::filesystem::path& archive);

}  // namespace adapters
