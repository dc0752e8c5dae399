// The main of a fuzz target in the normal build: runs the target's entry once on an empty input
// and once on the bytes of every file named, or of every file in a directory named (in sorted
// order), as libFuzzer replays a corpus. So the test command finds a target that no longer
// builds or a seed that breaks a check, without clang.
//
//   message_base_fuzz SEEDDIR [FILE...]
//
// Exit 0 when every input ran; a broken check aborts. A path that does not exist, or no input
// file at all, is exit 2: a target without seeds checks nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

int RunOne(const std::vector<std::uint8_t>& bytes) {
  // A buffer of exactly the input's size, as libFuzzer hands it over, so that the address
  // sanitizer sees a read past its end.
  std::vector<std::uint8_t> input(bytes);
  input.shrink_to_fit();
  return LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    // Absolute now: the target may change the current directory (scratch_drive.h).
    const fs::path path = fs::absolute(argv[i], ec);
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> inside;
      for (const fs::directory_entry& entry : fs::directory_iterator(path, ec)) {
        if (entry.is_regular_file(ec)) inside.push_back(entry.path());
      }
      std::sort(inside.begin(), inside.end());
      files.insert(files.end(), inside.begin(), inside.end());
    } else if (fs::is_regular_file(path, ec)) {
      files.push_back(path);
    } else {
      std::fprintf(stderr, "%s: no such file or directory\n", argv[i]);
      return 2;
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s SEEDDIR|FILE... (no input file found)\n", argv[0]);
    return 2;
  }
  RunOne({});
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
      return 2;
    }
    // Named before it runs: a broken check ends the process without saying which input it was.
    std::printf("%s\n", file.c_str());
    std::fflush(stdout);
    RunOne(bytes);
  }
  std::printf("%zu inputs ran\n", files.size() + 1);
  return 0;
}
