#include "dosservices/drive_bounds.h"

#include <vector>

#include "dosservices/directory_info.h"
#include "dosservices/path_within.h"
#include "dosservices/real_path.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

// Reached: the file a host path leads to, every link resolved, a last link to a file that does
// not exist yet too (an open that creates would create its target).
fs::path Reached(fs::path path) {
  std::error_code ec;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    const fs::path dir = WeaklyRealPath(path.parent_path(), ec);
    if (ec) return path.lexically_normal();
    const fs::path here = (dir / path.filename()).lexically_normal();
    if (!fs::is_symlink(fs::symlink_status(here, ec))) return here;
    const fs::path to = fs::read_symlink(here, ec);
    if (ec) return here;
    path = to.is_absolute() ? to : dir / to;
  }
  return path.lexically_normal();
}

}  // namespace

std::optional<LinkEscape> LinkOutsideDrives(const fs::path& host) {
  // No link on the way: the file is where its DOS path put it, on its drive.
  const fs::path named = host.lexically_normal();
  const fs::path reached = Reached(named);
  if (reached == named) return std::nullopt;
  const std::vector<fs::path> roots = CanonicalDriveRoots();
  // C: unmapped is the host root: every file is inside.
  for (const fs::path& root : roots) {
    if (root == root.root_path()) return std::nullopt;
  }
  for (const fs::path& root : roots) {
    if (IsWithin(reached, root)) return std::nullopt;
  }
  return LinkEscape{named, reached};
}

}  // namespace dos
