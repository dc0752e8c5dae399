// Running a real tool within limits.
//
// Every run of a real tool has a time limit, and every extraction a size cap, so that a hanging
// tool or an archive that unpacks to far more than it holds cannot stall or fill the board:
//
//   SIFT_TOOL_TIMEOUT    seconds a real tool may run (default 300)
//   SIFT_EXTRACT_LIMIT   bytes one archive may extract to (dosservices/extract_limit.h: default
//                        100 times the archive's size, at least 64 MiB and at most 1 GiB)
//
// A tool past a limit is stopped with every program it started (its whole process group). What
// the tool prints (standard output and error) reaches standard output with control characters
// blanked (console_text.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/process.h"

namespace adapters {

// LimitSettingsError: why SIFT_TOOL_TIMEOUT or SIFT_EXTRACT_LIMIT cannot be used (not a whole
// number above 0); nothing when both are fine or unset.
std::optional<std::string> LimitSettingsError();

// ToolTimeoutSeconds: the time limit of one run of a real tool.
int ToolTimeoutSeconds();

// TreeSize: the bytes of the regular files below a directory (links not followed).
std::uint64_t TreeSize(const std::filesystem::path& dir);

struct ToolRun {
  // The adapter's code for the run: 0, the real tool's own code when it judges the archive
  // (tool_codes.h), kExitDamaged past the size cap, or a fault code (200-255): the tool could
  // not be started (204), ran past the time limit (205), filled the disk (206), was killed by a
  // signal (255), was stopped by a termination signal (210), or answered a code that means it
  // could not do its job.
  int code = 0;
  int tool_code = -1;  // what the real tool answered itself (0-255); -1 when it did not
  dos::RunStop stopped = dos::RunStop::kNone;
  std::string fault;                // with a fault code: why, naming the tool and where it worked
  std::string damage;               // past the size cap: the message that says so
  std::string transcript;           // what the tool printed, as it printed it (the first MiB)
  bool transcript_complete = true;  // false when it printed more than that
};

// RunTool: runs a real tool within the time limit, its output blanked; with `cap_dir` also stops it
// when the files below `cap_dir` pass `cap_bytes` (which is also the largest file it may write).
// `line` (when given) gets every line the tool prints, whole, without its line end.
ToolRun RunTool(const std::vector<std::string>& argv, const dos::HostRunOptions& options,
                const std::filesystem::path& cap_dir = {}, std::uint64_t cap_bytes = 0,
                const std::function<void(std::string_view)>& line = {});

// Finish: what an adapter does with a run that ends it: a fault is reported (Fault() of
// run_adapter.h: standard error and the tool report), a run past the size cap says so on
// standard error; gives run.code.
int Finish(const ToolRun& run);

// DiskFull: true when the file system holding `dir` has no more than 1 MiB left for us.
bool DiskFull(const std::filesystem::path& dir);

}  // namespace adapters
