#include "adapters/safe_move.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/command_line.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Every name in the target, in lower case: a file, a directory, a link, a staging directory.
std::set<std::string> TakenNames(const fs::path& target) {
  std::set<std::string> taken;
  std::error_code ec;
  for (auto it = fs::directory_iterator(target, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    taken.insert(Lower(it->path().filename().string()));
  }
  return taken;
}

fs::perms SafePermissions(fs::perms old) {
  using p = fs::perms;
  p kept = old & (p::owner_read | p::owner_write | p::group_read | p::group_write | p::others_read |
                  p::others_write);
  return kept | p::owner_read;
}

// MoveNoReplace: renames `from` to `to` unless `to` exists (EEXIST then); 0 or an errno.
int MoveNoReplace(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without RENAME_NOREPLACE: a hard link is made only where nothing is.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  unlink(from.c_str());
  return 0;
}

class Placer {
 public:
  Placer(const fs::path& scratch, const fs::path& target)
      : scratch_(scratch), target_(target), taken_(TakenNames(target)) {}

  // Place: moves one regular file in under `name` or a distinct one; false when it cannot be
  // placed.
  bool Place(const fs::path& source, const std::string& name, bool& renamed) {
    std::error_code ec;
    fs::path to_move = source;
    if (fs::hard_link_count(source, ec) > 1) {
      // Break the link: a fresh copy in the scratch directory, with the member's date.
      to_move = scratch_ / "copy";
      fs::remove(to_move, ec);
      if (!fs::copy_file(source, to_move, fs::copy_options::overwrite_existing, ec)) return false;
      auto stamp = fs::last_write_time(source, ec);
      if (!ec) fs::last_write_time(to_move, stamp, ec);
    }
    fs::permissions(to_move, SafePermissions(fs::status(to_move, ec).permissions()),
                    fs::perm_options::replace, ec);
    const std::string key = Lower(name);
    std::string chosen = name;
    for (int attempt = 0; attempt < 100000; ++attempt) {
      if (taken_.count(Lower(chosen)) != 0) {
        int& next = next_suffix_[key];
        chosen = DistinctName(name, taken_, next + 1, &next);
      }
      const int error = MoveNoReplace(to_move, target_ / chosen);
      taken_.insert(Lower(chosen));
      if (error == 0) {
        renamed = chosen != name;
        return true;
      }
      if (error != EEXIST && error != ENOTEMPTY && error != EISDIR) return false;
    }
    return false;
  }

 private:
  fs::path scratch_;
  fs::path target_;
  std::set<std::string> taken_;
  std::map<std::string, int> next_suffix_;  // per lower-case name: the last ~n handed out
};

struct Extracted {
  fs::path file;
  std::string name;  // the member's name in the target
  int rank = 0;      // order among files of one name (tool backups first)
};

// The regular files below one extracted directory, in the order they are placed.
std::vector<Extracted> FilesBelow(const fs::path& extracted, const MoveOptions& options) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(
           extracted, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec)) continue;
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  // Sorted, so that the same archive ends the same way every time.
  std::sort(files.begin(), files.end());
  std::vector<Extracted> ordered;
  for (const fs::path& file : files) {
    Extracted entry{file, HostName(file.filename().string()), INT_MAX};
    if (options.tool_backups) {
      const std::string& name = entry.name;
      const std::size_t tilde = name.rfind('~');
      if (tilde != std::string::npos && tilde > 0 &&
          name.find_first_not_of("0123456789", tilde + 1) == std::string::npos &&
          std::binary_search(files.begin(), files.end(),
                             file.parent_path() / name.substr(0, tilde))) {
        const std::string digits = name.substr(tilde + 1);
        entry.rank = digits.empty() ? 0 : digits.size() > 6 ? INT_MAX - 1 : std::stoi(digits) + 1;
        entry.name = name.substr(0, tilde);
      }
    }
    ordered.push_back(std::move(entry));
  }
  if (options.tool_backups) {
    std::stable_sort(ordered.begin(), ordered.end(), [](const Extracted& a, const Extracted& b) {
      if (a.file.parent_path() != b.file.parent_path()) {
        return a.file.parent_path() < b.file.parent_path();
      }
      if (a.name != b.name) return a.name < b.name;
      return a.rank < b.rank;
    });
  }
  return ordered;
}

}  // namespace

std::string DistinctName(std::string_view name, const std::set<std::string>& taken, int first,
                         int* used) {
  const std::size_t dot = name.rfind('.');
  const bool has_extension = dot != std::string_view::npos && dot > 0;
  const std::string_view base = has_extension ? name.substr(0, dot) : name;
  const std::string_view extension = has_extension ? name.substr(dot) : std::string_view();
  for (int n = std::max(first, 1);; ++n) {
    const std::string suffix = "~" + std::to_string(n);
    const std::size_t room = suffix.size() < 8 ? 8 - suffix.size() : 1;
    std::string candidate(base.substr(0, std::max<std::size_t>(room, 1)));
    candidate += suffix;
    candidate += extension;
    if (taken.count(Lower(candidate)) == 0) {
      if (used != nullptr) *used = n;
      return candidate;
    }
  }
}

MoveResult MoveExtractedFiles(const std::vector<fs::path>& extracted, const fs::path& scratch,
                              const fs::path& target, const MoveOptions& options) {
  MoveResult result;
  Placer placer(scratch, target);
  for (const fs::path& dir : extracted) {
    for (const Extracted& entry : FilesBelow(dir, options)) {
      bool renamed = false;
      if (entry.name.empty() || !placer.Place(entry.file, entry.name, renamed)) {
        ++result.failed;
        continue;
      }
      ++result.moved;
      if (renamed) ++result.renamed;
    }
  }
  return result;
}

MoveResult MoveExtractedFiles(const fs::path& extracted, const fs::path& scratch,
                              const fs::path& target, const MoveOptions& options) {
  return MoveExtractedFiles(std::vector<fs::path>{extracted}, scratch, target, options);
}

}  // namespace adapters
