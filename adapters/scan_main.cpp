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
#include "adapters/scan_database.h"
#include "adapters/scan_options.h"
#include "adapters/tool_run.h"
#include "dosservices/process.h"

namespace {

constexpr int kClean = 0;
constexpr int kInfected = 1;
constexpr int kScanError = 2;

constexpr const char* kProgram = "dos-scan";
constexpr const char* kUsage = "usage: dos-scan [SCANNER-OPTIONS...] DIR\\*.*\n";
constexpr const char* kHelp =
    "Scans the files that the wildcard names (with *.* the whole directory tree) with ClamAV:\n"
    "clamdscan when a clamd answers, else clamscan. Exit 1 when anything is infected or could not\n"
    "be scanned in full, 0 when all is clean, 2 on an error.\n"
    "Limits: SIFT_TOOL_TIMEOUT (seconds a real tool may run, default 300).\n";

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
  if (!why && !clamd->alerts_exceeded_limits) {
    why = "its configuration lacks \"AlertExceedsMax yes\", so it would pass what it cannot scan";
  }
  if (why) {
    std::fprintf(stderr, "dos-scan: not using clamd: %s; scanning with clamscan\n", why);
    return std::nullopt;
  }
  return clamd;
}

int Usage(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s", kProgram, why.c_str(), kUsage);
  return kScanError;
}

}  // namespace

int main(int argc, char** argv) {
  // First, so that staging and children are cleaned up before a termination signal ends us.
  dos::TerminationGuard guard;
  std::vector<std::string> args = adapters::Args(argc, argv);
  if (auto done = adapters::HelpOrVersion(args, kProgram, std::string(kUsage) + kHelp)) {
    return *done;
  }
  if (auto bad = adapters::LimitSettingsError()) return Usage(*bad);
  if (args.empty()) return Usage("a directory and wildcard expected");
  const std::string spec = args.back();
  args.pop_back();
  std::vector<std::string> options;
  for (const std::string& option : args) {
    // Anything else would be taken by the scanner as one more place to scan.
    if (option.empty() || option[0] != '-') return Usage("not a scanner option: " + option);
    options.push_back(adapters::NormalizeScanOption(option));
    if (adapters::StopsTheScan(options.back()))
      return Usage("the scanner would scan nothing: " + option);
  }
  auto dir = adapters::ResolveDirectory(adapters::DirectoryPart(spec));
  if (!dir) return Usage("directory not found: " + spec);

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
    real_database = adapters::SystemDatabaseDir(clamd->database_dir).has_value();
  } else {
    command = {"clamscan", "--follow-dir-symlinks=0", "--follow-file-symlinks=0"};
    if (auto own = adapters::OwnSignatureFile()) command.push_back("--database=" + own->string());
    real_database = adapters::NamesDatabase(options);
    if (!real_database) {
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
    adapters::StoppedExitCode(kProgram, run.stopped);
    // A scan that could not finish has not shown the upload clean.
    return kInfected;
  }
  if (run.code == kClean || run.code == kInfected) return run.code;
  return kScanError;
}
