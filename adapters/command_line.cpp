/*
 * Splits DOS argument texts into a directory and a mask and resolves them to host paths through
 * dos::ResolvePath. ExpandFiles combines the pieces. It resolves the directory part, runs the DOS
 * find calls on the whole text, and joins each found host name onto the resolved directory.
 * NotFoundDetail repeats the resolution to say why a name failed.
 */
#include "adapters/command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "adapters/exit_codes.h"
#include "archives/stored_name.h"
#include "dosservices/dospath.h"
#include "dosservices/find.h"
#include "dosservices/path_text.h"

namespace adapters {

namespace fs = std::filesystem;

// A leading "/" also counts as an option, as DOS switches use it.
bool IsOption(std::string_view text) {
  return !text.empty() && (text.front() == '-' || text.front() == '/');
}

namespace {

// The index just past the directory part: after the last separator or the drive colon.
std::size_t NameStart(std::string_view spec) {
  const dos::PathText parts = dos::SplitPathText(spec);
  return parts.drive.size() + parts.directory.size();
}

}  // namespace

std::string DirectoryPart(std::string_view spec) {
  std::size_t start = NameStart(spec);
  // No directory part gives the empty text, which ResolveDirectory takes as the current directory.
  if (start == 0) return {};
  std::string_view dir = spec.substr(0, start);
  // Keep "\" and "C:\" whole (they are roots); drop the separator otherwise.
  bool root = dir.size() == 1 || (dir.size() == 3 && dir[1] == ':');
  // E.g. "C:\WORK\" becomes "C:\WORK", while "C:" has no separator and stays as it is.
  if (!root && (dir.back() == '\\' || dir.back() == '/')) dir.remove_suffix(1);
  return std::string(dir);
}

std::string MaskPart(std::string_view spec) {
  return std::string(spec.substr(NameStart(spec)));
}

std::optional<fs::path> ResolveDirectory(std::string_view dos_dir) {
  std::string text(dos_dir);
  // The empty text means the current directory.
  if (text.empty()) text.push_back('.');
  // "C:" alone is the current directory when it is on drive C:, as on DOS.
  if (text.size() == 2 && text[1] == ':') text.push_back('.');
  // Trailing separators are dropped but a root stays, e.g. "SIFT.DIR\\" becomes "SIFT.DIR" while
  // "\" and "C:\" are kept.
  while (text.size() > 1 && (text.back() == '\\' || text.back() == '/') &&
         !(text.size() == 3 && text[1] == ':')) {
    text.pop_back();
  }
  dos::ResolvedPath resolved = dos::ResolvePath(text);
  // A resolution error means the drive or a directory on the way is missing.
  if (resolved.error != 0 || !resolved.exists) return std::nullopt;
  std::error_code ec;
  if (!fs::is_directory(resolved.host, ec)) return std::nullopt;
  return resolved.host;
}

std::optional<fs::path> ResolveExistingFile(std::string_view dos_name) {
  dos::ResolvedPath resolved = dos::ResolvePath(dos_name);
  if (resolved.error != 0 || !resolved.exists) return std::nullopt;
  std::error_code ec;
  // symlink_status does not follow links, so a link to a regular file is refused.
  if (!fs::is_regular_file(fs::symlink_status(resolved.host, ec))) return std::nullopt;
  return resolved.host;
}

std::string NotFoundDetail(std::string_view dos_name) {
  dos::ResolvedPath resolved = dos::ResolvePath(dos_name);
  if (resolved.error != 0) return " (its drive or a directory on the way is missing)";
  struct stat st {};
  // lstat matches the check above; its errno text names why the host path is absent.
  if (lstat(resolved.host.c_str(), &st) != 0) {
    return " (host path " + resolved.host.string() + ": " + std::strerror(errno) + ")";
  }
  return " (host path " + resolved.host.string() + ": not a regular file)";
}

std::vector<fs::path> ExpandFiles(std::string_view dos_spec) {
  std::vector<fs::path> files;
  std::optional<fs::path> dir = ResolveDirectory(DirectoryPart(dos_spec));
  // An unresolvable directory or an empty mask such as "C:\WORK\" yields no files.
  if (!dir || MaskPart(dos_spec).empty()) return files;
  dos::FindBuffer found;
  // Mask 14: hidden and system names too, as the callers' own searches use.
  for (int err = dos::FindFirst(found, dos_spec, 14); err == 0; err = dos::FindNext(found)) {
    files.push_back(*dir / found.current.host_name);
  }
  return files;
}

std::string HostName(std::string_view stored_name) {
  return archives::BareName(stored_name);
}

}  // namespace adapters
