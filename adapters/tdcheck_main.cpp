// dos-tdcheck: the TD0 disk-image tester.
//
//   dos-tdcheck DIR\*.TD0
//
// Checks the 12-byte header of each matching image (td0_header.h) in sorted order and stops at
// the first bad one. Exit code: 0 when every image is good or none matches, 1 for a bad image,
// kExitUsage without an argument.
#include <cstdio>
#include <fstream>
#include <string>

#include "adapters/command_line.h"
#include "adapters/exit_codes.h"
#include "adapters/td0_header.h"

namespace {

constexpr const char* kProgram = "dos-tdcheck";
constexpr const char* kUsage = "usage: dos-tdcheck DIR\\*.TD0\n";
constexpr const char* kHelp =
    "Checks the header of each matching TD0 disk image. Exit 0 when every image is good or none\n"
    "matches, 1 for a bad image.\n";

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
  for (const std::string& spec : args) {
    for (const std::filesystem::path& image : adapters::ExpandFiles(spec)) {
      std::ifstream in(image, std::ios::binary);
      std::string header(12, '\0');
      in.read(header.data(), static_cast<std::streamsize>(header.size()));
      header.resize(static_cast<std::size_t>(in.gcount()));
      if (!adapters::Td0HeaderValid(header)) {
        std::printf("%s: bad TD0 header\n", image.filename().string().c_str());
        return 1;
      }
      std::printf("%s: TD0 header OK\n", image.filename().string().c_str());
    }
  }
  return 0;
}
