/*
 * Finds the configuration file as DOS finds a program: in the current directory, then beside the
 * program, then in each PATH directory. HostConfigLookup gathers those three inputs from the host
 * once, and FindConfigFile works only from the ConfigLookup it is given. PATH is read as a DOS
 * list when it holds ";" or "\", otherwise as the host's colon-separated list, whose directories
 * are translated to DOS names.
 */
#include "pixspec/config_lookup.h"

#include "dosservices/dospath.h"
#include "dosservices/path_text.h"
#include "dosservices/process.h"
#include "dosservices/strlib.h"

namespace pixspec {

namespace {

bool Exists(std::string_view dos_path) {
  // An empty path is never resolved and counts as missing.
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
  // The whole PATH is upper-cased before it is split.
  path = dos::UpperCase(path);
  for (std::size_t semi; (semi = path.find(';')) != std::string::npos;) {
    std::string dir = DropTrailingBackslashes(std::string_view(path).substr(0, semi));
    path.erase(0, semi + 1);
    // Empty entries such as ";;" and directories that do not exist are skipped; the first existing
    // candidate wins.
    if (dir.empty() || !Exists(dir)) continue;
    std::string candidate = dir + "\\" + std::string(name);
    if (Exists(candidate)) return candidate;
  }
  // The text after the last ";" is the final entry; a PATH ending in ";" leaves it empty, and
  // nothing is found there.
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
    // The entry after the last colon has been tried before the search gives up.
    if (colon == std::string_view::npos) return {};
    path.remove_prefix(colon + 1);
  }
}

}  // namespace

ConfigLookup HostConfigLookup() {
  ConfigLookup lookup;
  lookup.current_directory = dos::CurrentDosDirectory();
  // A program run from the current directory is stored under its bare name.
  lookup.program_path = RunProgramPath(dos::ProgramPath(), lookup.current_directory);
  lookup.path_value = dos::GetEnv("PATH");
  return lookup;
}

std::string RunProgramPath(std::string_view program_path, std::string_view current_directory) {
  const dos::PathText parts = dos::SplitPathText(program_path);
  if (parts.directory.empty()) return std::string(program_path);
  const std::string dir =
      DropTrailingBackslashes(program_path.substr(0, program_path.size() - parts.name.size()));
  const std::string cwd = DropTrailingBackslashes(current_directory);
  // Compared case-insensitively without trailing backslashes: "C:\PCB\PIX.EXE" with a current
  // directory of "c:\pcb\" gives "PIX.EXE".
  if (dos::EqualsIgnoringCase(dir, cwd)) return std::string(parts.name);
  return std::string(program_path);
}

std::string FindConfigFile(std::string_view name, const ConfigLookup& lookup) {
  // Wildcards, a drive or a directory in the name mean no search at all.
  if (name.empty() || name.find_first_of("*?\\:") != std::string_view::npos) return {};
  if (Exists(name)) return JoinDos(lookup.current_directory, name);

  const std::string_view program_path = lookup.program_path;
  const dos::PathText parts = dos::SplitPathText(program_path);
  const std::string_view program_dir =
      parts.directory.empty() ? std::string_view()
                              : program_path.substr(0, program_path.size() - parts.name.size());
  const std::string beside_program = std::string(program_dir) + std::string(name);
  if (Exists(beside_program)) return beside_program;

  // Without a PATH value, or with an empty one, the file is not found.
  if (!lookup.path_value || lookup.path_value->empty()) return {};
  const std::string& path = *lookup.path_value;
  return path.find(';') != std::string::npos || path.find('\\') != std::string::npos
             ? SearchDosPath(path, name)
             : SearchHostPath(path, name);
}

}  // namespace pixspec
