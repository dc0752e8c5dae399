#include "adapters/safe_move.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/command_line.h"
#include "dosservices/strlib.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

// The name under which `name` is stored in `target`: an existing entry that differs only in
// ASCII case is the same file on DOS, so its spelling is used (exact match first, then the first
// in sorted order).
std::string TargetName(const fs::path& target, const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(target / name, ec))) return name;
  std::vector<std::string> matches;
  for (auto it = fs::directory_iterator(target, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (dos::EqualsIgnoringCase(candidate, name)) matches.push_back(candidate);
  }
  if (matches.empty()) return name;
  return *std::min_element(matches.begin(), matches.end());
}

fs::perms SafePermissions(fs::perms old) {
  using p = fs::perms;
  p kept = old & (p::owner_read | p::owner_write | p::group_read | p::group_write | p::others_read |
                  p::others_write);
  return kept | p::owner_read;
}

// Places one regular file; false when it cannot be placed.
bool PlaceFile(const fs::path& source, const fs::path& scratch, const fs::path& target,
               const std::string& name) {
  std::error_code ec;
  const fs::path destination = target / TargetName(target, name);
  fs::file_status existing = fs::symlink_status(destination, ec);
  if (fs::is_directory(existing)) return false;

  fs::path to_move = source;
  if (fs::hard_link_count(source, ec) > 1) {
    // Break the link: a fresh copy in the scratch directory, with the member's date.
    to_move = scratch / "copy";
    fs::remove(to_move, ec);
    if (!fs::copy_file(source, to_move, fs::copy_options::overwrite_existing, ec)) return false;
    auto stamp = fs::last_write_time(source, ec);
    if (!ec) fs::last_write_time(to_move, stamp, ec);
  }
  fs::permissions(to_move, SafePermissions(fs::status(to_move, ec).permissions()),
                  fs::perm_options::replace, ec);
  // rename() replaces a file or a symbolic link at the destination without following it.
  fs::rename(to_move, destination, ec);
  return !ec;
}

}  // namespace

MoveResult MoveExtractedFiles(const fs::path& extracted, const fs::path& scratch,
                              const fs::path& target) {
  MoveResult result;
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(
           extracted, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec)) continue;
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Files in sorted order so that a name that occurs twice ends the same way every time.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string name = HostName(file.filename().string());
    if (name.empty()) {
      ++result.failed;
      continue;
    }
    if (PlaceFile(file, scratch, target, name)) {
      ++result.moved;
    } else {
      ++result.failed;
    }
  }
  return result;
}

}  // namespace adapters
