/*
 * Explains a failed DOS file operation in the host's terms. The DOS name is resolved, then several
 * checks run in turn and the first explanation found is returned: a device kind, a symbolic link
 * that escapes the drives (only when access was denied), a missing file, and a fresh read-only
 * open. Only when all of these pass is the original DOS code turned into host text.
 */
#include "dosservices/file_problem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "dosservices/doserror.h"
#include "dosservices/dospath.h"
#include "dosservices/drive_bounds.h"

namespace dos {

FileProblem DescribeFileProblem(std::string_view dos_path, int dos_error) {
  FileProblem problem;
  const ResolvedPath resolved = ResolvePath(dos_path);
  if (resolved.error != 0) {
    problem.error_text = std::strerror(DosToErrno(resolved.error));
    return problem;
  }
  problem.host_path = resolved.host.string();
  struct stat st {};
  const bool found = stat(resolved.host.c_str(), &st) == 0;
  // errno is saved at once, because the link check and string building below may change it before
  // a missing file is reported.
  const int stat_error = errno;
  // A device is refused for reading too: that explanation comes first.
  if (found && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
                S_ISSOCK(st.st_mode))) {
    problem.error_text = "not a regular file (a FIFO, socket or device)";
    return problem;
  }
  // Also a link to a file not there yet: the write would have created it outside.
  if (dos_error == kAccessDenied) {
    if (const std::optional<LinkEscape> escape = LinkOutsideDrives(resolved.host)) {
      problem.error_text =
          "a symbolic link to " + escape->target.string() + ", outside every DOSDRIVES directory";
      return problem;
    }
  }
  if (!found) {
    problem.error_text = std::strerror(stat_error);
    return problem;
  }
  // Opening only for reading tests whether the file can be opened at all, without changing it.
  const int fd = open(resolved.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem.error_text = std::strerror(errno);
    return problem;
  }
  close(fd);
  problem.error_text = std::strerror(DosToErrno(dos_error));
  return problem;
}

}  // namespace dos
