#include "dupcheck/index_location.h"

#include <system_error>

namespace dupcheck {

namespace fs = std::filesystem;

namespace {

#ifdef SIFT_LOCALSTATEDIR
constexpr std::string_view kStateDir = SIFT_LOCALSTATEDIR;
#else
constexpr std::string_view kStateDir = "var";
#endif

}  // namespace

fs::path IndexPathFor(const fs::path& program_dir, std::string_view state_dir) {
  const fs::path state(state_dir);
  fs::path data;
  if (state.is_absolute()) {
    data = state;
  } else {
    fs::path dir = program_dir.lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();  // "/usr/bin/" as "/usr/bin"
    const fs::path prefix = dir.parent_path();
    data = prefix == "/usr" ? fs::path("/") / state : prefix / state;
  }
  return (data / "lib" / "sift" / "DUPINDEX.DB").lexically_normal();
}

fs::path DefaultIndexPath(const fs::path& program_dir) {
  return IndexPathFor(program_dir, kStateDir);
}

void ShareWithDirectoryGroup(const fs::path& file) {
  std::error_code ec;
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const fs::perms shared = fs::status(dir, ec).permissions();
  if (ec || (shared & fs::perms::group_write) == fs::perms::none) return;
  fs::permissions(file, fs::perms::group_read | fs::perms::group_write, fs::perm_options::add, ec);
}

}  // namespace dupcheck
