#include "pixspec/config_file.h"

#include <vector>

#include "dosservices/dosfile.h"
#include "dosservices/dospath.h"
#include "dosservices/find.h"
#include "dosservices/path_text.h"
#include "dosservices/process.h"
#include "dosservices/strlib.h"
#include "dosservices/text_lines.h"
#include "pixspec/text_format.h"

namespace pixspec {

namespace {

bool Exists(std::string_view dos_path) {
  if (dos_path.empty()) return false;
  dos::ResolvedPath resolved = dos::ResolvePath(dos_path);
  return resolved.error == 0 && resolved.exists;
}

std::string DropTrailingBackslashes(std::string_view dir) {
  while (!dir.empty() && dir.back() == '\\') dir.remove_suffix(1);
  return std::string(dir);
}

std::string JoinDos(std::string_view dir, std::string_view name) {
  std::string joined = std::string(dir) + "\\" + std::string(name);
  // The root directory already ends in "\".
  for (std::size_t at; (at = joined.find("\\\\")) != std::string::npos;) joined.erase(at, 1);
  return joined;
}

// A DOS-style PATH (entries separated by ";"), searched as DOS does.
std::string SearchDosPath(std::string path, std::string_view name) {
  path = dos::UpperCase(path);
  for (std::size_t semi; (semi = path.find(';')) != std::string::npos;) {
    std::string dir = DropTrailingBackslashes(std::string_view(path).substr(0, semi));
    path.erase(0, semi + 1);
    if (dir.empty() || !Exists(dir)) continue;
    std::string candidate = dir + "\\" + std::string(name);
    if (Exists(candidate)) return candidate;
  }
  std::string dir = DropTrailingBackslashes(path);
  if (dir.empty()) return {};
  std::string candidate = dir + "\\" + std::string(name);
  return Exists(candidate) ? candidate : std::string();
}

// The host's own PATH (entries separated by ":"): each directory is taken under its DOS name;
// directories that no drive holds cannot be named and are passed over.
std::string SearchHostPath(std::string_view path, std::string_view name) {
  while (true) {
    std::size_t colon = path.find(':');
    std::string_view entry = path.substr(0, colon);
    if (!entry.empty()) {
      std::optional<std::string> dir = dos::HostToDosPath(std::string(entry));
      if (dir) {
        std::string candidate = JoinDos(*dir, name);
        if (Exists(*dir) && Exists(candidate)) return candidate;
      }
    }
    if (colon == std::string_view::npos) return {};
    path.remove_prefix(colon + 1);
  }
}

}  // namespace

ConfigLookup HostConfigLookup() {
  ConfigLookup lookup;
  lookup.currentDirectory = dos::CurrentDosDirectory();
  lookup.programPath = RunProgramPath(dos::ProgramPath(), lookup.currentDirectory);
  lookup.pathValue = dos::GetEnv("PATH");
  return lookup;
}

std::string RunProgramPath(std::string_view program_path, std::string_view current_directory) {
  const dos::PathText parts = dos::SplitPathText(program_path);
  if (parts.directory.empty()) return std::string(program_path);
  const std::string dir =
      DropTrailingBackslashes(program_path.substr(0, program_path.size() - parts.name.size()));
  const std::string cwd = DropTrailingBackslashes(current_directory);
  if (dos::EqualsIgnoringCase(dir, cwd)) return std::string(parts.name);
  return std::string(program_path);
}

std::string FindConfigFile(std::string_view name, const ConfigLookup& lookup) {
  if (name.empty() || name.find_first_of("*?\\:") != std::string_view::npos) return {};
  if (Exists(name)) return JoinDos(lookup.currentDirectory, name);

  const std::string_view program_path = lookup.programPath;
  const dos::PathText parts = dos::SplitPathText(program_path);
  const std::string_view program_dir =
      parts.directory.empty() ? std::string_view()
                              : program_path.substr(0, program_path.size() - parts.name.size());
  const std::string beside_program = std::string(program_dir) + std::string(name);
  if (Exists(beside_program)) return beside_program;

  if (!lookup.pathValue || lookup.pathValue->empty()) return {};
  const std::string& path = *lookup.pathValue;
  return path.find(';') != std::string::npos || path.find('\\') != std::string::npos
             ? SearchDosPath(path, name)
             : SearchHostPath(path, name);
}

std::optional<std::string> ReadConfigOptions(TesterOptions& options, const ConfigLookup& lookup) {
  if (options.configRead || options.configFile.empty()) return std::nullopt;
  if (options.configFile.find_first_of(":\\") == std::string::npos) {
    options.configFile = FindConfigFile(options.configFile, lookup);
  }
  if (!options.configFile.empty()) {
    dos::FindBuffer found;
    if (dos::FindFirst(found, options.configFile, 0) != 0) options.configFile.clear();
  }
  if (options.configFile.empty()) return std::nullopt;
  dos::ReadFileResult read =
      dos::ReadWholeFile(options.configFile, dos::DosFile::Kind::kRegularOnly);
  options.configRead = true;
  std::vector<std::string> lines = dos::SplitTextLines(read.bytes);
  return lines.empty() ? std::string() : lines.front();
}

std::string ConfigDescriptionPath(const TesterOptions& options) {
  dos::ReadFileResult read =
      dos::ReadWholeFile(options.configFile, dos::DosFile::Kind::kRegularOnly);
  std::vector<std::string> lines = dos::SplitTextLines(read.bytes);
  const std::int64_t node = options.node > 0 ? options.node : 1;
  if (lines.size() < 2) return {};
  const std::size_t last_path_line = lines.size() - 1;
  const std::size_t index = static_cast<std::uint64_t>(node) < last_path_line
                                ? static_cast<std::size_t>(node)
                                : last_path_line;
  return lines[index];
}

}  // namespace pixspec
