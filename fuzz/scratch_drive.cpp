#include "fuzz/scratch_drive.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "dosservices/dospath.h"

namespace fuzz_support {

namespace fs = std::filesystem;

namespace {

// Names the failure on standard error and aborts, so no input runs on a half-made drive.
[[noreturn]] void GiveUp(const std::string& why) {
  std::fprintf(stderr, "scratch drive: %s\n", why.c_str());
  std::abort();
}

}  // namespace

const ScratchDrive& ScratchDrive::Get() {
  static const ScratchDrive drive = [] {
    std::optional<dos::StagingDir> dir =
        dos::StagingDir::Create(fs::temp_directory_path(), "sift-fuzz-");
    if (!dir) GiveUp("cannot make a directory in " + fs::temp_directory_path().string());
    // The whole drive table is replaced: no other letter may lead out of the scratch directory.
    const std::string drives = "C=" + dir->path().string();
    // The last argument 1 overwrites any DOSDRIVES already set.
    if (::setenv("DOSDRIVES", drives.c_str(), 1) != 0) GiveUp("cannot set DOSDRIVES");
    if (dos::ChangeDirectory("C:\\") != 0) GiveUp("cannot change to " + dir->path().string());
    return ScratchDrive(std::move(*dir));
  }();
  return drive;
}

void ScratchDrive::Clear() const {
  std::error_code ec;
  // Entries are gathered first so that nothing is removed while the iterator walks the directory;
  // errors land in ec and are ignored.
  std::vector<fs::directory_entry> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(root(), ec)) {
    entries.push_back(entry);
  }
  for (const fs::directory_entry& entry : entries) {
    // A link to a directory fails this test and is removed as a link, so nothing outside the root
    // is deleted.
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
      dos::RemoveTreeNoFollow(entry.path());
    } else {
      fs::remove(entry.path(), ec);
    }
  }
}

void ScratchDrive::Write(std::string_view name, std::string_view bytes) const {
  const fs::path path = root() / name;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) GiveUp("cannot write " + path.string());
}

void ScratchDrive::MakeDirectory(std::string_view name) const {
  fs::create_directories(root() / name);
}

std::string ScratchDrive::Read(std::string_view name) const {
  std::ifstream in(root() / name, std::ios::binary);
  // A missing file leaves the stream failed, so the iterators give an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDrive::Exists(std::string_view name) const {
  std::error_code ec;
  // symlink_status counts a dangling link as existing.
  return fs::exists(fs::symlink_status(root() / name, ec));
}

}  // namespace fuzz_support
