// libFuzzer target for pixspec's configuration file: its option line and the description file
// paths of the nodes, and the search for the file along a PATH.
//
// Input: one byte for the node (its last decimal digit; 0 is no node given), then the file's
// bytes, then (after a part marker, input_parts.h) a PATH value. The file is C:\PIXSPEC.CFG on
// the scratch drive.
//
// Checks: the file is found and its first line read once; the options of that line stay in
// their ranges (one-digit options 0-9, a node 1-9); the description path is the node's line of
// the file, or the last one; a search along the PATH finds only files that exist.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/dospath.h"
#include "dosservices/text_lines.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "fuzz/scratch_drive.h"
#include "pixspec/config_file.h"
#include "pixspec/options.h"

using fuzz_support::Require;
namespace {

bool OneDigit(int value) {
  return value >= 0 && value <= 9;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int node = data[0] % 10;
  const std::vector<std::string_view> parts =
      fuzz_support::InputParts(fuzz_support::AsBytes(data + 1, size - 1), 2);
  const std::string_view file = parts[0];
  const fuzz_support::ScratchDrive& drive = fuzz_support::ScratchDrive::Get();
  drive.Clear();
  drive.Write("PIXSPEC.CFG", file);
  drive.Write("BIN/PIXSPEC", "");
  drive.Write("CFG/GIF.CFG", "/D");

  pixspec::ConfigLookup lookup;
  lookup.current_directory = "C:\\";
  lookup.program_path = "C:\\BIN\\PIXSPEC";
  if (parts.size() > 1) lookup.path_value = std::string(parts[1]);

  pixspec::TesterOptions options;
  options.config_file = "PIXSPEC.CFG";
  options.node = node;
  const std::optional<std::string> line = pixspec::ReadConfigOptions(options, lookup);
  const std::vector<std::string> lines = dos::SplitTextLines(file);
  Require(line && options.config_line == pixspec::ConfigLine::kRead,
          "the configuration file is found and read");
  Require(*line == (lines.empty() ? std::string() : lines.front()), "its option line is line 1");
  Require(!pixspec::ReadConfigOptions(options, lookup), "the file is read once per run");

  pixspec::ParseOptionText(options, *line);
  Require(OneDigit(static_cast<int>(options.board_type)) && OneDigit(options.port) &&
              OneDigit(static_cast<int>(options.res_position)) && OneDigit(options.node),
          "one-digit options stay 0-9");

  // The option line may name another file (/C:NAME): the paths come from the file named now.
  if (options.config_file == "C:\\PIXSPEC.CFG") {
    const std::string path = pixspec::ConfigDescriptionPath(options);
    if (lines.size() < 2) {
      Require(path.empty(), "a file without path lines gives no description path");
    } else {
      const std::size_t wanted = options.node > 0 ? static_cast<std::size_t>(options.node) : 1;
      Require(path == lines[std::min(wanted, lines.size() - 1)],
              "the description path is the node's line, or the last one");
    }
  }

  // A name found along the PATH names a file that is there.
  const std::string found = pixspec::FindConfigFile("GIF.CFG", lookup);
  if (!found.empty()) {
    const dos::ResolvedPath resolved = dos::ResolvePath(found);
    Require(resolved.error == 0 && resolved.exists, "a search along PATH finds files that exist");
  }
  return 0;
}
