/*
 * Runs a real tool through dos::RunHostProgramBounded under a time limit taken from
 * SIFT_TOOL_TIMEOUT and, when a cap directory is given, a size cap on the files below it. While
 * the tool runs, each chunk of its output is echoed, kept in the transcript up to 1 MiB, and cut
 * into whole lines for the caller's callback. Afterwards the run is judged in a fixed order: a
 * stop for time, size or termination comes first, then a failed start, then a killing signal, and
 * only then the tool's own code through JudgeToolExit. Finish turns the resulting ToolRun into the
 * adapter's exit.
 */
#include "adapters/tool_run.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "adapters/command_line.h"
#include "adapters/console_text.h"
#include "adapters/exit_codes.h"
#include "adapters/run_adapter.h"
#include "adapters/tool_codes.h"
#include "dosservices/extract_limit.h"
#include "dosservices/trim.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

// Used whenever SIFT_TOOL_TIMEOUT is unset, malformed or over a day.
constexpr int kDefaultTimeoutSeconds = 300;
constexpr const char* kTimeoutVariable = "SIFT_TOOL_TIMEOUT";
constexpr std::size_t kTranscriptBytes = 1 << 20;
constexpr std::uint64_t kDiskFullBytes = 1 << 20;
// A partial line longer than this is handed to the callback as it stands, so output without line
// ends cannot grow memory without bound.
constexpr std::size_t kLongestLine = 64 * 1024;

// A whole number above 0, or nothing.
std::optional<std::uint64_t> Positive(const std::string& text) {
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects "", "5s", " 5", "+5", "0" and values that overflow 64 bits (from_chars then reports
  // result_out_of_range).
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
  // The form is checked first and apart from Setting, which would silently give nothing for a
  // malformed value.
  if (std::optional<std::string> text = dos::GetEnv(kTimeoutVariable); text && !Positive(*text)) {
    return std::string(kTimeoutVariable) + "=" + *text + " is not a whole number above 0";
  }
  if (std::optional<std::string> why = dos::ExtractLimitError()) return why;
  // 24 * 3600 = 86400 seconds; ToolTimeoutSeconds falls back to the default past this, and only
  // this function reports it.
  if (auto seconds = Setting(kTimeoutVariable); seconds && *seconds > 24u * 3600u) {
    return std::string(kTimeoutVariable) + " is more than a day";
  }
  return std::nullopt;
}

int ToolTimeoutSeconds() {
  std::optional<std::uint64_t> seconds = Setting(kTimeoutVariable);
  if (!seconds || *seconds > 24u * 3600u) return kDefaultTimeoutSeconds;
  // At most 86400, so the later multiplication by 1000 (86,400,000) still fits an int.
  return static_cast<int>(*seconds);
}

std::uint64_t TreeSize(const fs::path& dir) {
  std::uint64_t total = 0;
  std::error_code ec;
  // Any error stops the walk and the total so far is returned; unreadable directories are skipped.
  for (auto it =
           fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code size_ec;
    // is_regular_file follows links, so the is_symlink check is what keeps a link to a big file
    // from counting.
    if (it->is_regular_file(size_ec) && !it->is_symlink(size_ec)) {
      std::uint64_t size = it->file_size(size_ec);
      if (!size_ec) total += size;
    }
  }
  return total;
}

namespace {

// The last line of what a tool printed that holds more than blanks, cut to a readable length.
std::string LastLine(std::string_view transcript) {
  std::string last;
  std::size_t at = 0;
  while (at < transcript.size()) {
    // A "\r\n" ends a line at the '\r' and leaves an empty line before the '\n', which the blank
    // test skips.
    std::size_t end = transcript.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = transcript.size();
    std::string_view line = transcript.substr(at, end - at);
    if (!dos::Trim(line, dos::kBlankOrTab).empty()) last = std::string(line);
    at = end + 1;
  }
  last = std::string(dos::TrimLeading(last, dos::kBlankOrTab));
  // 157 characters plus "..." keep the line at exactly 160.
  if (last.size() > 160) last = last.substr(0, 157) + "...";
  return Printable(last);
}

std::string Where(const dos::HostRunOptions& options) {
  std::error_code ec;
  const fs::path dir =
      options.working_directory.empty() ? fs::current_path(ec) : options.working_directory;
  return dir.string();
}

}  // namespace

bool DiskFull(const fs::path& dir) {
  struct statvfs info {};
  if (statvfs(dir.c_str(), &info) != 0) return false;
  // Root may use the blocks kept back for it.
  const std::uint64_t blocks = geteuid() == 0 ? info.f_bfree : info.f_bavail;
  // Example: 256 free fragments of 4096 bytes are exactly 1 MiB, which counts as full.
  return blocks * static_cast<std::uint64_t>(info.f_frsize) <= kDiskFullBytes;
}

ToolRun RunTool(const std::vector<std::string>& argv, const dos::HostRunOptions& options,
                const fs::path& cap_dir, std::uint64_t cap_bytes,
                const std::function<void(std::string_view)>& line) {
  ToolRun result;
  // "/usr/bin/unzip" gives "unzip", the name JudgeToolExit and the messages use.
  const std::string tool = argv.empty() ? std::string() : fs::path(argv[0]).filename().string();
  std::string partial_line;
  dos::RunLimits limits;
  limits.time_limit_ms = ToolTimeoutSeconds() * 1000;
  limits.output = [&](std::string_view text) {
    EchoToolOutput(text);
    // A chunk that would take the transcript past 1 MiB is not kept at all, and the transcript is
    // marked incomplete.
    if (result.transcript.size() + text.size() > kTranscriptBytes) {
      result.transcript_complete = false;
    } else {
      result.transcript.append(text);
    }
    if (line) {
      partial_line.append(text);
      std::size_t start = 0;
      for (std::size_t end; (end = partial_line.find('\n', start)) != std::string::npos;
           start = end + 1) {
        std::string_view whole(partial_line.data() + start, end - start);
        // A CRLF line end loses its '\r' too.
        if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
        line(whole);
      }
      // Only the unfinished tail after the last '\n' stays for the next chunk.
      partial_line.erase(0, start);
      if (partial_line.size() > kLongestLine) {
        line(partial_line);
        partial_line.clear();
      }
    }
  };
  if (!cap_dir.empty()) {
    // One byte more than the cap: a file cut there is over the cap, one of exactly the cap is not.
    limits.file_size_limit_bytes = cap_bytes + 1;
    // The run keeps going only while the tree below the cap directory stays within the cap.
    limits.within_limits = [&] { return TreeSize(cap_dir) <= cap_bytes; };
  }
  dos::BoundedRunResult run = dos::RunHostProgramBounded(argv, options, limits);
  // A last line without a line end reaches the callback only once the tool has ended.
  if (line && !partial_line.empty()) line(partial_line);
  result.stopped = run.stopped;
  if (result.stopped == dos::RunStop::kNone && !cap_dir.empty() && TreeSize(cap_dir) > cap_bytes) {
    // The tool may end by itself after a write past the cap failed.
    result.stopped = dos::RunStop::kOverLimit;
  }
  const std::string where = " (working in " + Where(options) + ")";
  // A tool that was stopped has an exit code that says nothing about the archive, so the stop
  // reason decides.
  switch (result.stopped) {
    case dos::RunStop::kTimeLimit:
      result.code = kExitTimeLimit;
      result.fault = tool + " ran past its time limit of " + std::to_string(ToolTimeoutSeconds()) +
                     " s (SIFT_TOOL_TIMEOUT) and was stopped" + where;
      return result;
    case dos::RunStop::kOverLimit:
      result.code = kExitDamaged;
      result.damage = "the archive unpacks to more than " + std::to_string(cap_bytes) +
                      " bytes (SIFT_EXTRACT_LIMIT); it counts as damaged";
      return result;
    case dos::RunStop::kTermination:
      result.code = kExitInterrupted;
      result.fault = tool + " was stopped by a termination signal" + where;
      return result;
    case dos::RunStop::kNone:
      break;
  }
  if (run.result < 0) {
    result.code = kExitToolMissing;
    // ENOENT stands in when the start failure recorded no errno.
    const int error = run.start_errno != 0 ? run.start_errno : ENOENT;
    result.fault = "cannot start " + (argv.empty() ? std::string("the tool") : argv[0]) + ": " +
                   ErrnoText(error) + where;
    return result;
  }
  if (run.signal != 0) {
    result.code = kExitKilled;
    const char* name = strsignal(run.signal);
    result.fault = tool + " was killed by signal " + std::to_string(run.signal) + " (" +
                   (name ? name : "unknown") + ")" + where;
    return result;
  }
  result.tool_code = run.result;
  // A full disk is only looked for after a nonzero answer, and it wins over the tool's code in
  // JudgeToolExit.
  const bool disk_full =
      run.result != 0 &&
      (SaysDiskFull(result.transcript) ||
       DiskFull(options.working_directory.empty() ? fs::path(".") : options.working_directory));
  ToolVerdict verdict = JudgeToolExit(tool, run.result, disk_full, result.transcript);
  result.code = verdict.code;
  if (dos::IsToolFault(verdict.code)) {
    if (verdict.reason.empty()) verdict.reason = "an exit code that means no verdict";
    result.fault = tool + " answered " + std::to_string(run.result) + ": " + verdict.reason + where;
    // The tool's last printed line usually says in its own words what went wrong.
    if (const std::string last = LastLine(result.transcript); !last.empty()) {
      result.fault += ": " + last;
    }
  }
  return result;
}

int Finish(const ToolRun& run) {
  // A fault is reported instead of the damage message, never alongside it.
  if (!run.fault.empty()) return Fault(run.code, run.fault);
  if (!run.damage.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), run.damage.c_str());
  }
  return run.code;
}

}  // namespace adapters
