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
#include "adapters/extraction.h"
#include "adapters/run_adapter.h"
#include "dosservices/strlib.h"

namespace {

constexpr adapters::Adapter kAdapter = {
    .program = "dos-unzip",
    .usage = "usage: dos-unzip [-o] ARCHIVE-or-WILDCARD [TARGET\\]\n",
    .help =
        "Extracts every matching ZIP archive without paths into TARGET\\ (default: the "
        "current\ndirectory), overwriting, with Info-ZIP unzip. Exit 0 when every archive "
        "extracted cleanly.\n",
    .holds_back_termination = true,
    .limits = adapters::ToolLimits::kTimeAndSize,
};

int Run(const std::vector<std::string>& args) {
  std::vector<std::string> names;
  for (const std::string& arg : args) {
    if (adapters::IsOption(arg)) {
      // Overwriting is what the suite needs, and it is always done.
      if (!dos::EqualsIgnoringCase(arg, "-o"))
        return adapters::Usage(kAdapter, "unknown option " + arg);
      continue;
    }
    names.push_back(arg);
  }
  return adapters::ExtractNamedArchives(kAdapter, adapters::ArchiveKind::kZip, names);
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
