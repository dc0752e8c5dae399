// dos-unzip: the ZIP extractor.
//
//   dos-unzip [-o] ARCHIVE-or-WILDCARD [TARGET\]
//
// Every archive that the DOS name or wildcard matches is extracted, without paths, into the
// target directory (default: the current one); member dates are kept. Nothing is overwritten: a
// member whose name is taken there gets a distinct name (safe_move.h), so -o is accepted and
// changes nothing. Exit code: 0 when every archive extracted cleanly, else the highest code of
// Info-ZIP unzip (2 = a damaged member, 9 = not a ZIP archive, ...) or kExitDamaged; a fault
// code of exit_codes.h (200-255) when an archive could not be extracted, which stops the run.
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
        "current\ndirectory) with Info-ZIP unzip; a member whose name is taken gets a distinct "
        "name (EVIL~1.COM).\nExit 0 when every archive extracted cleanly, 200-255 when it "
        "could not be done.\n",
    .holds_back_termination = true,
    .limits = adapters::ToolLimits::kTimeAndSize,
};

int Run(const std::vector<std::string>& args) {
  std::vector<std::string> names;
  for (const std::string& arg : args) {
    if (adapters::IsOption(arg)) {
      // "Overwrite" is what sift asks; nothing is ever overwritten (a taken name gets a
      // distinct one), which also never asks.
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
