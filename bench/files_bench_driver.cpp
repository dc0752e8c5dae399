// Drives one file service per run for bench/files_bench.sh, so that a whole-program timer can
// hold it against the matching coreutils command:
//   files_bench_driver copy HOST_SOURCE HOST_DEST   CopyFile
//   files_bench_driver rmtree HOST_DIR              RemoveTree
//   files_bench_driver mktree HOST_DIR COUNT        a directory of COUNT small files
// Host paths are handed to the services as C: paths (DOSDRIVES must leave C: unmapped).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dosservices/files.h"

namespace {

std::string OnC(const char* host_path) {
  return std::string("C:") + host_path;
}

int Usage() {
  std::fputs("usage: files_bench_driver copy SRC DST | rmtree DIR | mktree DIR COUNT\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string verb = argv[1];
  if (verb == "copy" && argc == 4) {
    int error = dos::CopyFile(OnC(argv[2]), OnC(argv[3]));
    if (error != 0) std::fprintf(stderr, "CopyFile: DOS error %d\n", error);
    return error == 0 ? 0 : 1;
  }
  if (verb == "rmtree" && argc == 3) {
    int result = dos::RemoveTree(OnC(argv[2]));
    if (result != 0) std::fprintf(stderr, "RemoveTree: %d\n", result);
    return result == 0 ? 0 : 1;
  }
  if (verb == "mktree" && argc == 4) {
    // Plain host writes: the fixture is not what is measured.
    const std::filesystem::path dir = argv[2];
    std::error_code ec;
    std::filesystem::create_directories(dir / "sub", ec);
    if (ec) return 1;
    const long count = std::strtol(argv[3], nullptr, 10);
    for (long i = 0; i < count; ++i) {
      // Nine files in ten at the top, the rest one level down.
      std::ofstream out(i % 10 == 9 ? dir / "sub" / ("f" + std::to_string(i) + ".txt")
                                    : dir / ("F" + std::to_string(i) + ".TXT"));
      out << std::string(100, 'x');
      if (!out) return 1;
    }
    return 0;
  }
  return Usage();
}
