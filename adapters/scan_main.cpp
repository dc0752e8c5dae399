// dos-scan: the virus scanner.
//
//   dos-scan [SCANNER-OPTIONS...] DIR\*.*
//
// Scans the files that the DOS wildcard names with ClamAV; with *.* (or *) the whole directory
// is scanned, subdirectories included. A running clamd is used through clamdscan (clamd.h),
// else clamscan with explicit limits (scan_options.h). The options (scanparms=) must begin with
// "-"; their words are matched without regard to case. Symbolic links are never followed. What
// cannot be scanned in full counts as infected: a file or archive past the limits, and a scan
// stopped at the time limit. Without a virus database beyond the suite's test signature, a
// warning goes to standard output and error. Exit code: 1 when anything is infected, 0 when all
// is clean, 2 on a scanner error (also a bad command line).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "adapters/clamd.h"
#include "adapters/command_line.h"
#include "adapters/run_adapter.h"
#include "adapters/scan_database.h"
#include "adapters/scan_options.h"
#include "adapters/tool_run.h"
#include "dosservices/process.h"

namespace {

constexpr int kClean = 0;
constexpr int kInfected = 1;
constexpr int kScanError = 2;

constexpr adapters::Adapter kAdapter = {
    .program = "dos-scan",
    .usage = "usage: dos-scan [SCANNER-OPTIONS...] DIR\\*.*\n",
    .help =
        "Scans the files that the wildcard names (with *.* the whole directory tree) with "
        "ClamAV:\nclamdscan when a clamd answers, else clamscan. Exit 1 when anything is "
        "infected or could not\nbe scanned in full, 0 when all is clean, 2 on an error.\n",
    .holds_back_termination = true,
    .limits = adapters::ToolLimits::kTime,
    .usage_exit_code = kScanError,
};

// ClamdToUse: the daemon's settings when it can do this scan (see clamd.h): it answers, fails
// closed, and every scanparms= option is one that its client takes; else nothing, with the
// reason on standard error when a daemon answers.
std::optional<adapters::ClamdSettings> ClamdToUse(const std::vector<std::string>& options) {
  std::optional<adapters::ClamdSettings> clamd =
      adapters::ReadClamdConfig(adapters::ClamdConfigPath());
  if (!clamd || !clamd->local_socket || !dos::FindOnPath("clamdscan") ||
      !adapters::ClamdAnswers(*clamd)) {
    return std::nullopt;
  }
  const char* why = nullptr;
  for (const std::string& option : options) {
    if (!adapters::ClamdscanTakes(option))
      why = "scanparms= holds options that only clamscan takes";
  }
  std::optional<std::string> problem;
  if (why) {
    problem = why;
  } else if (auto open = adapters::FailsClosedProblem(*clamd)) {
    problem =
        "it would pass what it cannot scan in full: " + *open + " in " + clamd->config.string();
  }
  if (problem) {
    std::fprintf(stderr, "dos-scan: not using clamd: %s; scanning with clamscan\n",
                 problem->c_str());
    return std::nullopt;
  }
  return clamd;
}

int Run(std::vector<std::string> args) {
  if (args.empty()) return adapters::Usage(kAdapter, "a directory and wildcard expected");
  const std::string spec = args.back();
  args.pop_back();
  std::vector<std::string> options;
  for (const std::string& option : args) {
    // Anything else would be taken by the scanner as one more place to scan.
    if (option.empty() || option[0] != '-')
      return adapters::Usage(kAdapter, "not a scanner option: " + option);
    options.push_back(adapters::NormalizeScanOption(option));
    if (adapters::StopsTheScan(options.back()))
      return adapters::Usage(kAdapter, "the scanner would scan nothing: " + option);
  }
  auto dir = adapters::ResolveDirectory(adapters::DirectoryPart(spec));
  if (!dir) return adapters::Usage(kAdapter, "directory not found: " + spec);

  const std::string mask = adapters::MaskPart(spec);
  const bool whole_tree = mask == "*.*" || mask == "*";
  std::vector<std::string> targets;
  if (whole_tree) {
    targets.push_back(dir->string());
  } else {
    for (const auto& file : adapters::ExpandFiles(spec)) targets.push_back(file.string());
    if (targets.empty()) return kClean;
  }

  std::vector<std::string> command;
  bool real_database = false;
  std::optional<adapters::ClamdSettings> clamd = ClamdToUse(options);
  if (clamd) {
    command = {"clamdscan", "--config-file=" + clamd->config.string(), "--fdpass"};
    command.insert(command.end(), options.begin(), options.end());
    real_database = adapters::HoldsRealDatabase(clamd->database_dir);
  } else {
    command = {"clamscan", "--follow-dir-symlinks=0", "--follow-file-symlinks=0"};
    if (auto own = adapters::OwnSignatureFile()) command.push_back("--database=" + own->string());
    for (const auto& named : adapters::NamedDatabases(options)) {
      real_database = real_database || adapters::HoldsRealDatabase(named);
    }
    if (!adapters::NamesDatabase(options)) {
      if (auto system = adapters::SystemDatabaseDir()) {
        command.push_back("--database=" + system->string());
        real_database = true;
      }
    }
    for (std::string& option : adapters::ScanLimitOptions(options)) command.push_back(option);
    if (whole_tree) command.push_back("--recursive");
  }
  if (!real_database) {
    // A sysop must not take a scan with the test signature alone for protection.
    const char* warning =
        "dos-scan: WARNING: no virus database is loaded, only the suite's test signature; "
        "run freshclam (see docs/adapters.md)\n";
    std::fputs(warning, stdout);
    std::fflush(stdout);
    std::fputs(warning, stderr);
  }
  command.push_back("--");
  command.insert(command.end(), targets.begin(), targets.end());
  adapters::ToolRun run = adapters::RunTool(command, {});
  if (run.stopped != dos::RunStop::kNone) {
    adapters::StoppedExitCode(kAdapter.program, run.stopped);
    // A scan that could not finish has not shown the upload clean.
    return kInfected;
  }
  if (run.code == kClean || run.code == kInfected) return run.code;
  return kScanError;
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
