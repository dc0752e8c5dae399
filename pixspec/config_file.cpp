/*
 * Reads the configuration file in two ways. ReadConfigOptions finds it, stores its path in
 * options.config_file and returns its first line, and marks config_line as read so that later
 * calls return nothing. ConfigDescriptionPath reads the file stored there again to pick a node's
 * description path.
 */
#include "pixspec/config_file.h"

#include <vector>

#include "dosservices/dosfile.h"
#include "dosservices/find.h"
#include "dosservices/text_lines.h"

namespace pixspec {

std::optional<std::string> ReadConfigOptions(TesterOptions& options, const ConfigLookup& lookup) {
  if (options.config_line == ConfigLine::kRead || options.config_file.empty()) return std::nullopt;
  // A name with a drive or directory is taken as given; a bare name is searched for.
  if (options.config_file.find_first_of(":\\") == std::string::npos) {
    options.config_file = FindConfigFile(options.config_file, lookup);
  }
  if (!options.config_file.empty()) {
    dos::FindBuffer found;
    // A path that FindFirst matches to no file empties the name, so nothing is read.
    if (dos::FindFirst(found, options.config_file, 0) != 0) options.config_file.clear();
  }
  if (options.config_file.empty()) return std::nullopt;
  dos::ReadFileResult read =
      dos::ReadWholeFile(options.config_file, dos::DosFile::Kind::kRegularOnly);
  options.config_line = ConfigLine::kRead;
  std::vector<std::string> lines = dos::SplitTextLines(read.bytes);
  // A file with no lines gives an empty string rather than nothing, and still counts as read.
  return lines.empty() ? std::string() : lines.front();
}

std::string ConfigDescriptionPath(const TesterOptions& options) {
  dos::ReadFileResult read =
      dos::ReadWholeFile(options.config_file, dos::DosFile::Kind::kRegularOnly);
  std::vector<std::string> lines = dos::SplitTextLines(read.bytes);
  const std::int64_t node = options.node > 0 ? options.node : 1;
  if (lines.size() < 2) return {};
  const std::size_t last_path_line = lines.size() - 1;
  // Example: with five lines (options plus four paths), node 2 picks lines[2] and node 9 falls
  // back to lines[4].
  const std::size_t index = static_cast<std::uint64_t>(node) < last_path_line
                                ? static_cast<std::size_t>(node)
                                : last_path_line;
  return lines[index];
}

}  // namespace pixspec
