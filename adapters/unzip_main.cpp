// dos-unzip: the ZIP extractor.
//
//   dos-unzip [-o] ARCHIVE-or-WILDCARD [TARGET\]
//
// Every archive that the DOS name or wildcard matches is extracted, without paths, into the
// target directory (default: the current one), overwriting; member dates are kept. Exit code:
// 0 when every archive extracted cleanly, else the highest code of Info-ZIP unzip (2 = a damaged
// member, 9 = not a ZIP archive, ...) or of exit_codes.h.
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/command_line.h"
#include "adapters/exit_codes.h"
#include "adapters/extraction.h"
#include "adapters/tool_run.h"
#include "dosservices/process.h"

namespace {

constexpr const char* kProgram = "dos-unzip";
constexpr const char* kUsage = "usage: dos-unzip [-o] ARCHIVE-or-WILDCARD [TARGET\\]\n";
constexpr const char* kHelp =
    "Extracts every matching ZIP archive without paths into TARGET\\ (default: the current\n"
    "directory), overwriting, with Info-ZIP unzip. Exit 0 when every archive extracted cleanly.\n"
    "Limits: SIFT_TOOL_TIMEOUT (seconds a real tool may run, default 300),\n"
    "SIFT_EXTRACT_LIMIT (bytes one archive may unpack to, default the smaller of 1 GiB and\n"
    "100 times the archive's size; past it the archive counts as damaged).\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n%s", kProgram, why.c_str(), kUsage);
  return adapters::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // First, so that staging and children are cleaned up before a termination signal ends us.
  dos::TerminationGuard guard;
  std::vector<std::string> names;
  std::vector<std::string> args = adapters::Args(argc, argv);
  if (auto done = adapters::HelpOrVersion(args, kProgram, std::string(kUsage) + kHelp)) {
    return *done;
  }
  if (auto bad = adapters::LimitSettingsError()) return Usage(*bad);
  for (const std::string& arg : args) {
    if (adapters::IsOption(arg)) {
      // Overwriting is what the suite needs, and it is always done.
      if (!adapters::EqualsNoCase(arg, "-o")) return Usage("unknown option " + arg);
      continue;
    }
    names.push_back(arg);
  }
  return adapters::ExtractNamedArchives("dos-unzip", adapters::ArchiveKind::kZip, names, Usage);
}
