// dos-delf: the file wiper.
//
//   dos-delf DIR\*.*...
//
// Deletes the files that each DOS name or wildcard matches (hidden and read-only ones too);
// directories and symbolic links are left alone. Exit code: 0; kExitFileError (a fault) when a
// file could not be deleted, kExitUsage without arguments.
#include <filesystem>
#include <system_error>

#include "adapters/command_line.h"
#include "adapters/console_text.h"
#include "adapters/exit_codes.h"
#include "adapters/run_adapter.h"

namespace {

constexpr adapters::Adapter kAdapter = {
    .program = "dos-delf",
    .usage = "usage: dos-delf DIR\\*.*...\n",
    .help =
        "Deletes the files that each DOS name or wildcard matches (hidden and read-only "
        "ones too);\ndirectories and symbolic links are left alone. Exit 0, or 203 when a "
        "file could not be deleted.\n",
};

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return adapters::Usage(kAdapter, "");
  int code = 0;
  for (const std::string& spec : args) {
    for (const std::filesystem::path& file : adapters::ExpandFiles(spec)) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
      if (ec) {
        code = adapters::Fault(
            adapters::kExitFileError,
            "cannot delete " + adapters::Printable(file.string()) + ": " + ec.message());
      }
    }
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
