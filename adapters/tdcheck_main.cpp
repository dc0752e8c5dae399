// dos-tdcheck: the TD0 disk-image tester.
//
//   dos-tdcheck DIR\*.TD0
//
// Checks the 12-byte header of each matching image (td0_header.h) in sorted order and stops at
// the first bad one. Exit code: 0 when every image is good or none matches, 1 for a bad image,
// kExitFileError when an image cannot be read, kExitUsage without an argument.
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "adapters/command_line.h"
#include "adapters/console_text.h"
#include "adapters/exit_codes.h"
#include "adapters/run_adapter.h"
#include "adapters/td0_header.h"

namespace {

constexpr adapters::Adapter kAdapter = {
    .program = "dos-tdcheck",
    .usage = "usage: dos-tdcheck DIR\\*.TD0\n",
    .help =
        "Checks the header of each matching TD0 disk image. Exit 0 when every image is "
        "good or none\nmatches, 1 for a bad image.\n",
};

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return adapters::Usage(kAdapter, "");
  for (const std::string& spec : args) {
    for (const std::filesystem::path& image : adapters::ExpandFiles(spec)) {
      std::ifstream in(image, std::ios::binary);
      if (!in) {
        const int error = errno;
        return adapters::Fault(adapters::kExitFileError, "cannot read " +
                                                             adapters::Printable(image.string()) +
                                                             ": " + adapters::ErrnoText(error));
      }
      std::string header(12, '\0');
      in.read(header.data(), static_cast<std::streamsize>(header.size()));
      header.resize(static_cast<std::size_t>(in.gcount()));
      if (!adapters::Td0HeaderValid(header)) {
        std::printf("%s: bad TD0 header\n", adapters::Printable(image.filename().string()).c_str());
        return 1;
      }
      std::printf("%s: TD0 header OK\n", adapters::Printable(image.filename().string()).c_str());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
