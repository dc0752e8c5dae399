// dos-scan: the virus scanner.
//
//   dos-scan [SCANNER-OPTIONS...] DIR\*.*
//
// Scans the files that the DOS wildcard names with ClamAV's clamscan; with *.* (or *) the whole
// directory is scanned, subdirectories included. The options (scanparms=) go to clamscan as they
// are and must begin with "-". Symbolic links are never followed. Exit code: 1 when anything is
// infected, 0 when all is clean, 2 on a scanner error (also a bad command line).
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/command_line.h"
#include "adapters/scan_database.h"
#include "dosservices/process.h"

namespace {

constexpr int kClean = 0;
constexpr int kInfected = 1;
constexpr int kScanError = 2;

int Usage(const std::string& why) {
  std::fprintf(stderr, "dos-scan: %s\nusage: dos-scan [SCANNER-OPTIONS...] DIR\\*.*\n",
               why.c_str());
  return kScanError;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = adapters::Args(argc, argv);
  if (args.empty()) return Usage("a directory and wildcard expected");
  const std::string spec = args.back();
  args.pop_back();
  for (const std::string& option : args) {
    // Anything else would be taken by the scanner as one more place to scan.
    if (option.empty() || option[0] != '-') return Usage("not a scanner option: " + option);
  }
  auto dir = adapters::ResolveDirectory(adapters::DirectoryPart(spec));
  if (!dir) return Usage("directory not found: " + spec);

  std::vector<std::string> command = {"clamscan", "--follow-dir-symlinks=0",
                                      "--follow-file-symlinks=0"};
  if (auto own = adapters::OwnSignatureFile()) command.push_back("--database=" + own->string());
  if (!adapters::NamesDatabase(args)) {
    if (auto system = adapters::SystemDatabaseDir()) {
      command.push_back("--database=" + system->string());
    }
  }
  command.insert(command.end(), args.begin(), args.end());
  const std::string mask = adapters::MaskPart(spec);
  std::vector<std::string> targets;
  if (mask == "*.*" || mask == "*") {
    command.push_back("--recursive");
    targets.push_back(dir->string());
  } else {
    for (const auto& file : adapters::ExpandFiles(spec)) targets.push_back(file.string());
    if (targets.empty()) return kClean;
  }
  command.push_back("--");
  command.insert(command.end(), targets.begin(), targets.end());
  int result = dos::RunHostProgram(command);
  if (result == kClean || result == kInfected) return result;
  return kScanError;
}
