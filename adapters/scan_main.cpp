// dos-scan: the virus scanner.
//
//   dos-scan [SCANNER-OPTIONS...] DIR\*.*
//
// Scans the files that the DOS wildcard names with ClamAV; with *.* (or *) the whole directory
// is scanned, subdirectories included. A running clamd is used through clamdscan (clamd.h),
// else clamscan with explicit limits (scan_options.h). The options (scanparms=) must begin with
// "-"; their words are matched without regard to case. Symbolic links are never followed. What
// cannot be scanned in full counts as infected: a file or archive past the limits. Without a
// virus database beyond the suite's test signature the scan is refused (207), unless
// SIFT_SCAN_TEST_SIGNATURE_ONLY=yes (scan_database.h): then a warning goes to standard output
// and error. Exit code: 1 when anything is infected (each distinct virus name also goes into the
// tool report as a "virus:" line), 0 when all is clean, a fault code (200-255) when the scan
// could not be done: a bad command line (200), the directory not found (201), the scanner missing
// (204), past the time limit (205), no or a damaged database (207), a scanner error (208).
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "adapters/clamd.h"
#include "adapters/command_line.h"
#include "adapters/run_adapter.h"
#include "adapters/scan_database.h"
#include "adapters/scan_options.h"
#include "adapters/staging.h"
#include "adapters/tool_run.h"
#include "dosservices/process.h"
#include "dosservices/staging_dir.h"
#include "dosservices/tool_report.h"

namespace {

constexpr int kClean = 0;
constexpr int kInfected = 1;
constexpr const char* kSystemDatabase = "/var/lib/clamav";

constexpr adapters::Adapter kAdapter = {
    .program = "dos-scan",
    .usage = "usage: dos-scan [SCANNER-OPTIONS...] DIR\\*.*\n",
    .help =
        "Scans the files that the wildcard names (with *.* the whole directory tree) with "
        "ClamAV:\nclamdscan when a clamd answers, else clamscan. Exit 1 when anything is "
        "infected or could not\nbe scanned in full, 0 when all is clean, 200-255 when the "
        "scan could not be done\n(207: no virus database; SIFT_SCAN_TEST_SIGNATURE_ONLY=yes "
        "scans with the test signature).\n",
    .holds_back_termination = true,
    .limits = adapters::ToolLimits::kTime,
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
  } else if (std::vector<std::string> open = adapters::FailsClosedProblems(*clamd); !open.empty()) {
    std::string all;
    for (const std::string& line : open) all += (all.empty() ? "" : "; ") + line;
    problem = "it would pass what it cannot scan in full (" + clamd->config.string() + "): " + all;
  }
  if (problem) {
    std::fprintf(stderr, "dos-scan: not using clamd: %s; scanning with clamscan\n",
                 problem->c_str());
    return std::nullopt;
  }
  return clamd;
}

// FoundName: the virus name of a scanner line "<path>: <name> FOUND"; empty for other lines.
std::string FoundName(std::string_view line) {
  constexpr std::string_view kFound = " FOUND";
  if (line.size() <= kFound.size() || line.substr(line.size() - kFound.size()) != kFound) {
    return {};
  }
  line.remove_suffix(kFound.size());
  const std::size_t colon = line.rfind(": ");
  if (colon == std::string_view::npos) return {};
  return std::string(line.substr(colon + 2));
}

// Viruses: the distinct names the scanner found, in the order it found them.
class Viruses {
 public:
  void Add(std::string name) {
    if (name.empty() || names_.size() >= kMostNames || !seen_.insert(name).second) return;
    names_.push_back(std::move(name));
  }
  bool any() const { return !names_.empty(); }
  // Report: one "virus:" line of the tool report per name.
  void Report() const {
    for (const std::string& name : names_) dos::WriteToolReport("virus", name);
  }

 private:
  static constexpr std::size_t kMostNames = 1000;
  std::vector<std::string> names_;
  std::set<std::string> seen_;
};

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
  if (!dir) {
    const std::string dos_dir = adapters::DirectoryPart(spec);
    return adapters::Fault(adapters::kExitNotFound,
                           "directory to scan not found: " + spec +
                               adapters::NotFoundDetail(dos_dir.empty() ? "." : dos_dir));
  }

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
  // clamscan's own temporary files: a scan stopped by the time limit or a termination cannot
  // remove them itself, so they go into a directory of this run's, removed whatever ends it.
  std::optional<dos::StagingDir> scanner_temp;
  bool real_database = false;
  std::vector<std::string> looked;  // where the databases were looked for
  std::optional<std::string> problem;
  std::optional<adapters::ClamdSettings> clamd = ClamdToUse(options);
  if (clamd) {
    command = {"clamdscan", "--config-file=" + clamd->config.string(), "--fdpass"};
    command.insert(command.end(), options.begin(), options.end());
    real_database = adapters::HoldsRealDatabase(clamd->database_dir);
    looked.push_back("clamd's DatabaseDirectory " + clamd->database_dir.string() + " (" +
                     clamd->config.string() + ")");
    problem = adapters::DatabaseProblem(clamd->database_dir);
  } else {
    command = {"clamscan", "--follow-dir-symlinks=0", "--follow-file-symlinks=0"};
    if (auto own = adapters::OwnSignatureFile()) command.push_back("--database=" + own->string());
    for (const auto& named : adapters::NamedDatabases(options)) {
      real_database = real_database || adapters::HoldsRealDatabase(named);
      looked.push_back(named.string() + " (scanparms=)");
      if (!problem) problem = adapters::DatabaseProblem(named);
    }
    if (!adapters::NamesDatabase(options)) {
      if (auto system = adapters::SystemDatabaseDir(kSystemDatabase)) {
        looked.push_back(kSystemDatabase);
        command.push_back("--database=" + system->string());
        real_database = true;
        problem = adapters::DatabaseProblem(*system);
      } else {
        looked.push_back(std::string(kSystemDatabase) + " (no .cvd, .cld or .cud file)");
      }
    }
    for (std::string& option : adapters::ScanLimitOptions(options)) command.push_back(option);
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    std::optional<dos::StagingDir> made =
        ec ? std::nullopt : dos::StagingDir::Create(temp, adapters::kStagingPrefix);
    if (made) scanner_temp.emplace(std::move(*made));
    if (!scanner_temp) {
      const int error = ec ? ec.value() : errno;
      return adapters::Fault(error == ENOSPC ? adapters::kExitDiskFull : adapters::kExitFileError,
                             "cannot make a temporary directory for the scanner in " +
                                 temp.string() + ": " + adapters::ErrnoText(error));
    }
    // After scanparms=: the scanner takes the first of a repeated option, so a sysop's own
    // --tempdir stays his.
    command.push_back("--tempdir=" + scanner_temp->path().string());
    if (whole_tree) command.push_back("--recursive");
  }
  std::string where;
  for (const std::string& place : looked) where += (where.empty() ? "" : ", ") + place;
  if (problem) {
    return adapters::Fault(adapters::kExitNoDatabase, "the virus database cannot be used: " +
                                                          *problem + "; looked in " + where);
  }
  if (!real_database) {
    if (!adapters::TestSignatureOnlyAllowed()) {
      return adapters::Fault(adapters::kExitNoDatabase,
                             "no virus database beyond the suite's test signature; looked in " +
                                 where + "; run freshclam (see docs/adapters.md), or set " +
                                 adapters::kTestSignatureOnlyVariable +
                                 "=yes to scan with the test signature alone");
    }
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
  Viruses viruses;
  adapters::ToolRun run = adapters::RunTool(
      command, {}, {}, 0, [&viruses](std::string_view line) { viruses.Add(FoundName(line)); });
  viruses.Report();
  // Whatever else went wrong, a virus found is the verdict.
  if (viruses.any() || run.code == kInfected) {
    if (!viruses.any()) dos::WriteToolReport("virus", "(the scanner named none)");
    return kInfected;
  }
  return adapters::Finish(run);
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
