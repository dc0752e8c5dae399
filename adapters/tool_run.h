// Running a real tool within limits.
//
// Every run of a real tool has a time limit, and every extraction a size cap, so that a hanging
// tool or an archive that unpacks to far more than it holds cannot stall or fill the board:
//
//   SIFT_TOOL_TIMEOUT    seconds a real tool may run (default 300)
//   SIFT_EXTRACT_LIMIT   bytes one archive may extract to (default: the smaller of 1 GiB and
//                        100 times the archive's size)
//
// A tool past a limit is stopped with every program it started (its whole process group). What
// the tool prints (standard output and error) reaches standard output with control characters
// blanked (console_text.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/process.h"

namespace adapters {

// LimitSettingsError: why SIFT_TOOL_TIMEOUT or SIFT_EXTRACT_LIMIT cannot be used (not a whole
// number above 0); nothing when both are fine or unset.
std::optional<std::string> LimitSettingsError();

// ToolTimeoutSeconds: the time limit of one run of a real tool.
int ToolTimeoutSeconds();

// ExtractLimitBytes: the size cap of the extraction of one archive of `archive_bytes` bytes.
std::uint64_t ExtractLimitBytes(std::uint64_t archive_bytes);

// TreeSize: the bytes of the regular files below a directory (links not followed).
std::uint64_t TreeSize(const std::filesystem::path& dir);

struct ToolRun {
  int code = 0;  // the tool's exit code (see ToolExitCode); meaningless when stopped
  dos::RunStop stopped = dos::RunStop::kNone;
};

// RunTool: runs a real tool within the time limit, its output blanked; with `cap_dir` also stops it
// when the files below `cap_dir` pass `cap_bytes` (which is also the largest file it may write).
ToolRun RunTool(const std::vector<std::string>& argv, const dos::HostRunOptions& options,
                const std::filesystem::path& cap_dir = {}, std::uint64_t cap_bytes = 0);

// StoppedExitCode: reports a stopped run on standard error and gives the adapter's exit code for
// it (kExitTimeLimit, kExitDamaged for a size cap, kExitFileError for a termination signal).
int StoppedExitCode(const char* program, dos::RunStop stopped, std::uint64_t cap_bytes = 0);

}  // namespace adapters
