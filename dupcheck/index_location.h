// Where the duplicate index lies when SIFT_DUPINDEX names none.
//
// The index is data the board changes on every upload, so it goes where an installation keeps
// such data, never beside the programs: a package's /usr/bin is not writable, and a board user
// could not create the index there. The prefix is the directory above the program's own; the
// data directory below it is the one the build installs to (CMAKE_INSTALL_LOCALSTATEDIR, "var"),
// except that a program under /usr keeps its data in /var, as Debian lays it out:
//
//   program                       default index
//   /usr/bin/dos-zdcs             /var/lib/sift/DUPINDEX.DB              (the Debian package)
//   /usr/local/bin/dos-zdcs       /usr/local/var/lib/sift/DUPINDEX.DB    (a prefix install)
//   /srv/bbs/SIFT/BIN/dos-zdcs    /srv/bbs/SIFT/var/lib/sift/DUPINDEX.DB (a copied BIN)
//
// A data directory configured as an absolute path is used as it is, whatever the prefix.
#pragma once

#include <filesystem>
#include <string_view>

namespace dupcheck {

// IndexPathFor: the default index of a program in `program_dir` when the build keeps its data
// in `state_dir` (relative to the prefix, or absolute), as the table above.
std::filesystem::path IndexPathFor(const std::filesystem::path& program_dir,
                                   std::string_view state_dir);

// DefaultIndexPath: IndexPathFor with the data directory this build was configured with.
std::filesystem::path DefaultIndexPath(const std::filesystem::path& program_dir);

// ShareWithDirectoryGroup: makes a new index file readable and writable by its group when its
// directory is group-writable (the package's /var/lib/sift, mode 2775, group bbs), whatever the
// creator's umask: made by the first board user alone, it would refuse every other user's check.
// SQLite gives its -wal and -shm files the same permissions. Nothing happens otherwise.
void ShareWithDirectoryGroup(const std::filesystem::path& file);

}  // namespace dupcheck
