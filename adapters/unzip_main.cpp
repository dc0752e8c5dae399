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

namespace {

int Usage(const std::string& why) {
  std::fprintf(stderr, "dos-unzip: %s\nusage: dos-unzip [-o] ARCHIVE-or-WILDCARD [TARGET\\]\n",
               why.c_str());
  return adapters::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names;
  for (const std::string& arg : adapters::Args(argc, argv)) {
    if (adapters::IsOption(arg)) {
      // Overwriting is what the suite needs, and it is always done.
      if (!adapters::EqualsNoCase(arg, "-o")) return Usage("unknown option " + arg);
      continue;
    }
    names.push_back(arg);
  }
  return adapters::ExtractNamedArchives("dos-unzip", adapters::ArchiveKind::kZip, names, Usage);
}
