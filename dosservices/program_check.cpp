/*
 * Decides whether a DOS path names a program the host can start. The path is resolved through the
 * given directory listings, and a missing NAME.EXE or NAME.COM falls back to NAME without the
 * extension. The host file is then tested with stat and access, and each failure leaves the
 * matching strerror text.
 */
#include "dosservices/program_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dosservices/doserror.h"
#include "dosservices/dospath.h"
#include "dosservices/strlib.h"

namespace dos {

ProgramCheck CheckProgram(std::string_view dos_path) {
  DirectoryListings listings;
  return CheckProgram(dos_path, listings);
}

ProgramCheck CheckProgram(std::string_view dos_path, DirectoryListings& listings) {
  ProgramCheck check;
  ResolvedPath resolved = ResolvePath(dos_path, listings);
  if (resolved.error != 0) {
    check.error_text = std::strerror(DosToErrno(resolved.error));
    return check;
  }
  // Example: C:\BIN\SERL.EXE is missing but C:\BIN\SERL exists, so SERL is used. If the bare name
  // also fails or is absent, the first result stays and stat reports the error.
  if (!resolved.exists && dos_path.size() > 4) {
    const std::string extension = UpperCase(dos_path.substr(dos_path.size() - 4));
    if (extension == ".EXE" || extension == ".COM") {
      ResolvedPath bare = ResolvePath(dos_path.substr(0, dos_path.size() - 4), listings);
      if (bare.error == 0 && bare.exists) resolved = bare;
    }
  }
  check.host_path = resolved.host.string();
  struct stat st {};
  if (::stat(resolved.host.c_str(), &st) != 0) {
    check.error_text = std::strerror(errno);
    return check;
  }
  if (S_ISDIR(st.st_mode)) {
    check.error_text = std::strerror(EISDIR);
    return check;
  }
  if (!S_ISREG(st.st_mode) || ::access(resolved.host.c_str(), X_OK) != 0) {
    check.error_text = std::strerror(EACCES);
    return check;
  }
  check.startable = true;
  return check;
}

}  // namespace dos
