// dos-delf: the file wiper.
//
//   dos-delf DIR\*.*...
//
// Deletes the files that each DOS name or wildcard matches (hidden and read-only ones too);
// directories and symbolic links are left alone. Exit code: 0, or 1 when a file could not be
// deleted, kExitUsage without arguments.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "adapters/command_line.h"
#include "adapters/exit_codes.h"

namespace {

constexpr const char* kProgram = "dos-delf";
constexpr const char* kUsage = "usage: dos-delf DIR\\*.*...\n";
constexpr const char* kHelp =
    "Deletes the files that each DOS name or wildcard matches (hidden and read-only ones too);\n"
    "directories and symbolic links are left alone. Exit 0, or 1 when a file could not be "
    "deleted.\n";

}  // namespace

int main(int argc, char** argv) {
  auto args = adapters::Args(argc, argv);
  if (auto done = adapters::HelpOrVersion(args, kProgram, std::string(kUsage) + kHelp)) {
    return *done;
  }
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return adapters::kExitUsage;
  }
  int code = 0;
  for (const std::string& spec : args) {
    for (const std::filesystem::path& file : adapters::ExpandFiles(spec)) {
      std::error_code ec;
      std::filesystem::remove(file, ec);
      if (ec) {
        std::fprintf(stderr, "dos-delf: cannot delete %s\n", file.string().c_str());
        code = 1;
      }
    }
  }
  return code;
}
