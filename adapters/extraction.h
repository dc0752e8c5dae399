// Extracting archives with a real tool, safely, and without losing a member.
//
// Each archive is copied under a fixed name (ARCHIVE.ZIP, ...) into a fresh staging directory
// inside the target, so that no name from outside reaches the tool's own option or wildcard
// parsing; the tool extracts without paths into the staging directory; then only regular files
// are moved into the target (safe_move.h) and the staging directory goes, with any link the tool
// made.
//
// The distinct-name rule: no member is ever overwritten or lost, and nothing in the target is
// replaced. Members whose names (without paths, letter case ignored) are the same reach the
// staging directory apart: Info-ZIP unzip keeps the earlier ones itself (-B: NAME~, NAME~1, ...);
// an LZH or ARJ archive is extracted in rounds, round r from a copy of the archive holding only
// the (r+1)-th member of each name (extraction_rounds.h). Then a member whose name is already taken
// in the target, in any letter case (by an earlier member, another archive, or what was there
// before), is placed under a distinct DOS-like name: the extension kept, the base cut so that
// base + "~n" fits 8 characters, the lowest free n from 1 (EVIL.COM, EVIL~1.COM, EVIL~2.COM;
// LONGFILENAME.TXT -> LONGFI~1.TXT). Members of one archive are placed in the order the archive
// holds them, so the first keeps its name. An LZH or ARJ archive with more than 1000 members of
// one name counts as damaged (each round is one run of the real tool).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/run_adapter.h"
#include "archives/archive_kind.h"

namespace adapters {

using archives::ArchiveKind;

// ExtractArchives: extracts every archive into `target` (the rule above); the highest exit code
// of all runs (0 = every archive extracted cleanly; see exit_codes.h). An extraction that passes
// the size cap of tool_run.h leaves nothing in the target and counts as damaged. A fault (an
// archive that could not be extracted, 200-255) ends the run with its code, reported.
int ExtractArchives(std::string_view program, ArchiveKind kind,
                    const std::vector<std::filesystem::path>& archives,
                    const std::filesystem::path& target);

// ExtractNamedArchives: the extract command of an archiver adapter: `names` holds an archive (or
// a DOS wildcard of archives) and an optional target directory; the exit code (a command line
// that does not fit is reported as Usage() does).
int ExtractNamedArchives(const Adapter& adapter, ArchiveKind kind,
                         const std::vector<std::string>& names);

struct ToolCommand {
  std::vector<std::string> argv;
  std::filesystem::path working_directory;
};

// ExtractCommand: how the real tool extracts one archive copy without paths into `dir` (whose
// name does not begin with a dot), never prompting.
ToolCommand ExtractCommand(ArchiveKind kind, const std::filesystem::path& archive,
                           const std::filesystem::path& dir);

}  // namespace adapters
