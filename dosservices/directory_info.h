// What a DOS-named directory is on the host, for a program that must decide whether it may
// empty it, and the host places it must keep away from.
//
// Host paths here are canonical: symbolic links, "." and ".." resolved (as far as the path
// exists), so that two texts naming one directory give one path.
//
//   DOS text      DOSDRIVES='C=/srv/bbs', current dir /srv/bbs/NODE1
//   C:\.          /srv/bbs                 (the drive root)
//   ..\UP         /srv/bbs/UP
//   \PCB          /srv/bbs/PCB
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace dos {

// Which directory an entry is, across renames of the names leading to it.
struct DirectoryIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const DirectoryIdentity&) const = default;
};

enum class EntryKind {
  kMissing,
  kDirectory,  // a real directory, not a symbolic link to one
  kOther,      // a file, a symbolic link, a device, a FIFO
};

struct DirectoryInfo {
  int error = 0;  // 3 when the drive or a directory on the way is missing
  EntryKind kind = EntryKind::kMissing;
  std::filesystem::path host;  // canonical host path
  DirectoryIdentity identity;  // set for kDirectory
  bool empty = false;          // a directory without any entry
  bool holds_stamp = false;    // a directory holding a regular file of the stamp's name
};

// DirectoryHold: an open descriptor on a directory (close-on-exec), kept so that its identity
// stays reserved: while it is held, a directory removed and made again under the same name can
// never get the same identity and pass for it.
class DirectoryHold {
 public:
  DirectoryHold() = default;
  DirectoryHold(const DirectoryHold&) = delete;
  DirectoryHold& operator=(const DirectoryHold&) = delete;
  DirectoryHold(DirectoryHold&& other) noexcept;
  DirectoryHold& operator=(DirectoryHold&& other) noexcept;
  ~DirectoryHold();

  // Open: holds the real directory (not a link) that a DOS path names; not held otherwise.
  static DirectoryHold Open(std::string_view dos_path);

  bool held() const { return fd_ >= 0; }
  const DirectoryIdentity& identity() const { return identity_; }

 private:
  int fd_ = -1;
  DirectoryIdentity identity_;
};

// InspectDirectory: what the DOS path names; `stamp_name` is a host name looked for inside it
// exactly as written (not a link, not a directory).
DirectoryInfo InspectDirectory(std::string_view dos_path, std::string_view stamp_name);

// CanonicalHostPath: the canonical host path of a DOS path; nothing when it cannot be resolved.
std::optional<std::filesystem::path> CanonicalHostPath(std::string_view dos_path);

// CanonicalDriveRoots: the canonical host directory of every mapped drive (C: included, which
// is the host root "/" without a mapping).
std::vector<std::filesystem::path> CanonicalDriveRoots();

}  // namespace dos
