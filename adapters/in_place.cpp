#include "adapters/in_place.h"

#include <system_error>

#include "adapters/exit_codes.h"
#include "adapters/staging.h"
#include "adapters/tool_run.h"
#include "dosservices/process.h"
#include "dosservices/staging_dir.h"

namespace adapters {

namespace fs = std::filesystem;

int ChangeArchive(const fs::path& archive, const std::string& fixed_name,
                  const std::function<int(const fs::path&)>& change) {
  std::optional<dos::StagingDir> staging =
      dos::StagingDir::Create(archive.parent_path(), kStagingPrefix);
  if (!staging) return kExitFileError;
  const fs::path copy = staging->path() / fixed_name;
  std::error_code ec;
  if (!fs::copy_file(archive, copy, ec)) return kExitFileError;
  int code = change(copy);
  if (code != 0) return code;
  fs::rename(copy, archive, ec);
  return ec ? kExitFileError : 0;
}

int ModifyArchive(const char* program, const fs::path& archive, const std::string& fixed_name,
                  const std::function<std::vector<std::string>(const fs::path&)>& make_command) {
  return ChangeArchive(archive, fixed_name, [&](const fs::path& copy) {
    dos::HostRunOptions options;
    options.working_directory = copy.parent_path();
    ToolRun run = RunTool(make_command(copy), options);
    if (run.stopped != dos::RunStop::kNone) return StoppedExitCode(program, run.stopped);
    return run.code;
  });
}

}  // namespace adapters
