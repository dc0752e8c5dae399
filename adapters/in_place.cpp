/*
 * Edits an archive through a copy: the copy is made under a fixed name in a fresh staging
 * directory beside the archive, a caller's change or a tool run edits it, and only a change that
 * returns 0 lets the copy be renamed over the archive. Failures become fault codes through Fault,
 * with ENOSPC or EDQUOT mapped to kExitDiskFull and anything else to kExitFileError; WriteCopy and
 * ReadFault let change callbacks report in the same way.
 */
#include "adapters/in_place.h"

#include <cerrno>
#include <system_error>

#include "adapters/exit_codes.h"
#include "adapters/run_adapter.h"
#include "adapters/staging.h"
#include "adapters/tool_run.h"
#include "adapters/whole_file.h"
#include "dosservices/process.h"
#include "dosservices/staging_dir.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

// Filesystem calls report through the error_code rather than errno, so the disk-full test reads
// the code's value.
int CopyFault(const std::error_code& ec, const std::string& what) {
  const bool full = ec.value() == ENOSPC || ec.value() == EDQUOT;
  return Fault(full ? kExitDiskFull : kExitFileError, what + ": " + ec.message());
}

}  // namespace

int ChangeArchive(const fs::path& archive, const std::string& fixed_name,
                  const std::function<int(const fs::path&)>& change) {
  std::optional<dos::StagingDir> staging =
      dos::StagingDir::Create(archive.parent_path(), kStagingPrefix);
  if (!staging) {
    // Saved at once, before the message strings are built. Here only ENOSPC counts as a full disk.
    const int error = errno;
    return Fault(error == ENOSPC ? kExitDiskFull : kExitFileError,
                 "cannot make a staging directory in " + archive.parent_path().string() + ": " +
                     ErrnoText(error));
  }
  // The staging directory sits in the archive's own directory, so the rename below stays within
  // one directory tree.
  const fs::path copy = staging->path() / fixed_name;
  std::error_code ec;
  if (!fs::copy_file(archive, copy, ec)) {
    return CopyFault(ec, "cannot copy " + archive.string() + " to " + copy.string());
  }
  int code = change(copy);
  // A nonzero code returns before the rename, so the archive keeps its old bytes.
  if (code != 0) return code;
  fs::rename(copy, archive, ec);
  if (ec) return CopyFault(ec, "cannot put the changed copy in place of " + archive.string());
  return 0;
}

int ModifyArchive(const char* /*program*/, const fs::path& archive, const std::string& fixed_name,
                  const std::function<std::vector<std::string>(const fs::path&)>& make_command) {
  return ChangeArchive(archive, fixed_name, [&](const fs::path& copy) {
    dos::HostRunOptions options;
    options.working_directory = copy.parent_path();
    // The tool's result, as Finish turns it into a code, becomes the change's code: 0 lets the
    // copy replace the archive.
    return Finish(RunTool(make_command(copy), options));
  });
}

int WriteCopy(const fs::path& copy, std::string_view bytes) {
  if (WriteWholeFile(copy, bytes)) return kExitOk;
  const int error = errno;
  return Fault(error == ENOSPC || error == EDQUOT ? kExitDiskFull : kExitFileError,
               "cannot write " + copy.string() + ": " + ErrnoText(error));
}

int ReadFault(const fs::path& file) {
  const int error = errno;
  return Fault(kExitFileError, "cannot read " + file.string() + ": " + ErrnoText(error));
}

}  // namespace adapters
