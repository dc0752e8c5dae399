// Where the mapped drives end on the host, and the rule that keeps the suite's writes inside
// them.
//
// A board file (a log, a list, a description file, a picture trimmed in place) may be a
// symbolic link that the sysop set up, and the file services follow it. A link whose file lies
// outside every DOSDRIVES directory is refused for writing: nothing the programs write on the
// board's behalf lands in a host place that no drive letter reaches. A name that reaches its
// file without a link is never refused, wherever it lies (SIFT.ERR in a current directory
// outside the drives), and with C: unmapped (the host root) everything is inside, so nothing
// changes.
//
//   DOSDRIVES='C=/srv/bbs;D=/mnt/files'
//   /srv/bbs/NODE1/GIFLOG -> /mnt/files/GIFLOG       inside D:, written through
//   /srv/bbs/NODE1/GIFLOG -> /etc/motd               refused
//   /srv/bbs/LOGS -> /var/log  (a linked directory)   /srv/bbs/LOGS/X.LOG refused
#pragma once

#include <filesystem>
#include <optional>

namespace dos {

// A name that leads out of the mapped drives through a symbolic link.
struct LinkEscape {
  std::filesystem::path link;    // the host path as named
  std::filesystem::path target;  // the file it reaches, every link resolved
};

// LinkOutsideDrives: for a host path, when it reaches its file through a symbolic link (the
// name itself, a directory on the way, a link to a file not yet created) and that file lies
// outside the canonical directory of every mapped drive: the link and where it leads. Nothing
// when no link is on the way or the file stays inside a drive.
std::optional<LinkEscape> LinkOutsideDrives(const std::filesystem::path& host);

}  // namespace dos
