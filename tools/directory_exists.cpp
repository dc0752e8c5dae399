/*
 * Decides whether a DOS path names an existing directory: empty and wildcard paths fail, the root
 * and bare drive forms are answered from the text alone, and any other path is resolved to the
 * host and checked there.
 */
#include "tools/directory_exists.h"

#include <filesystem>
#include <system_error>

#include "dosservices/dospath.h"
#include "dosservices/path_text.h"
#include "dosservices/wildcard.h"

namespace tools {

bool DirectoryExists(std::string_view dos_path) {
  if (dos_path.empty() || dos::HasWildcard(dos_path)) return false;
  if (dos_path.size() == 1 && dos::IsPathSeparator(dos_path[0])) return true;
  // "D:" and "D:\" name the drive itself: it exists when the letter is mapped.
  const dos::PathText parts = dos::SplitPathText(dos_path);
  if (!parts.drive.empty() && parts.name.empty() && parts.directory.size() <= 1) {
    return dos::DriveRoot(dos_path[0]).has_value();
  }
  if (dos::IsPathSeparator(dos_path.back())) return false;
  const dos::ResolvedPath resolved = dos::ResolvePath(dos_path);
  if (resolved.error != 0 || !resolved.exists) return false;
  // The error_code overload turns a host failure into false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_directory(resolved.host, ec);
}

}  // namespace tools
