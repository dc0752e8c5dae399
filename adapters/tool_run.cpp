#include "adapters/tool_run.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "adapters/command_line.h"
#include "adapters/console_text.h"
#include "adapters/exit_codes.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultTimeoutSeconds = 300;
constexpr std::uint64_t kMaxExtractBytes = 1ull << 30;
constexpr std::uint64_t kExtractRatio = 100;
constexpr const char* kTimeoutVariable = "SIFT_TOOL_TIMEOUT";
constexpr const char* kExtractVariable = "SIFT_EXTRACT_LIMIT";

// A whole number above 0, or nothing.
std::optional<std::uint64_t> Positive(const std::string& text) {
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> Setting(const char* name) {
  std::optional<std::string> text = dos::GetEnv(name);
  if (!text) return std::nullopt;
  return Positive(*text);
}

}  // namespace

std::optional<std::string> LimitSettingsError() {
  for (const char* name : {kTimeoutVariable, kExtractVariable}) {
    std::optional<std::string> text = dos::GetEnv(name);
    if (text && !Positive(*text)) {
      return std::string(name) + "=" + *text + " is not a whole number above 0";
    }
  }
  if (auto seconds = Setting(kTimeoutVariable); seconds && *seconds > 24u * 3600u) {
    return std::string(kTimeoutVariable) + " is more than a day";
  }
  return std::nullopt;
}

int ToolTimeoutSeconds() {
  std::optional<std::uint64_t> seconds = Setting(kTimeoutVariable);
  if (!seconds || *seconds > 24u * 3600u) return kDefaultTimeoutSeconds;
  return static_cast<int>(*seconds);
}

std::uint64_t ExtractLimitBytes(std::uint64_t archive_bytes) {
  if (std::optional<std::uint64_t> bytes = Setting(kExtractVariable)) return *bytes;
  return std::min(kMaxExtractBytes, std::max<std::uint64_t>(archive_bytes, 1) * kExtractRatio);
}

std::uint64_t TreeSize(const fs::path& dir) {
  std::uint64_t total = 0;
  std::error_code ec;
  for (auto it =
           fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code size_ec;
    if (it->is_regular_file(size_ec) && !it->is_symlink(size_ec)) {
      std::uint64_t size = it->file_size(size_ec);
      if (!size_ec) total += size;
    }
  }
  return total;
}

ToolRun RunTool(const std::vector<std::string>& argv, const dos::HostRunOptions& options,
                const fs::path& cap_dir, std::uint64_t cap_bytes) {
  dos::RunLimits limits;
  limits.time_limit_ms = ToolTimeoutSeconds() * 1000;
  limits.output = EchoToolOutput;
  if (!cap_dir.empty()) {
    // One byte more than the cap: a file cut there is over the cap, one of exactly the cap is not.
    limits.file_size_limit_bytes = cap_bytes + 1;
    limits.within_limits = [&] { return TreeSize(cap_dir) <= cap_bytes; };
  }
  dos::BoundedRunResult run = dos::RunHostProgramBounded(argv, options, limits);
  ToolRun result;
  result.stopped = run.stopped;
  result.code = ToolExitCode(run.result);
  if (result.stopped == dos::RunStop::kNone && !cap_dir.empty() && TreeSize(cap_dir) > cap_bytes) {
    // The tool may end by itself after a write past the cap failed.
    result.stopped = dos::RunStop::kOverLimit;
  }
  return result;
}

int StoppedExitCode(const char* program, dos::RunStop stopped, std::uint64_t cap_bytes) {
  switch (stopped) {
    case dos::RunStop::kTimeLimit:
      std::fprintf(stderr, "%s: the real tool ran longer than %d seconds and was stopped\n",
                   program, ToolTimeoutSeconds());
      return kExitTimeLimit;
    case dos::RunStop::kOverLimit:
      std::fprintf(stderr,
                   "%s: the archive unpacks to more than %llu bytes; it counts as damaged\n",
                   program, static_cast<unsigned long long>(cap_bytes));
      return kExitDamaged;
    case dos::RunStop::kTermination:
      std::fprintf(stderr, "%s: stopped by a termination signal\n", program);
      return kExitFileError;
    case dos::RunStop::kNone:
      break;
  }
  return kExitOk;
}

}  // namespace adapters
