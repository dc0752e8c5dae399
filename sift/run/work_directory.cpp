#include "sift/run/work_directory.h"

#include <string>

#include "dosservices/dospath.h"
#include "dosservices/files.h"
#include "dosservices/process.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/run_tool.h"
#include "sift/run/upload_run.h"

namespace sift {

bool WorkDirIsProtected(std::string_view work_dir) {
  return work_dir.size() <= 3;
}

void PrepareWorkDirectory(UploadRun& run) {
  const std::optional<std::string> sifter = dos::GetEnv("SIFTER");
  run.places.work_dir = sifter && !sifter->empty() ? *sifter : std::string(kDefaultWorkDir);
  if (dos::MakeDir(run.places.work_dir) == 0) return;
  if (WorkDirIsProtected(run.places.work_dir)) {
    // Wiping "C:\" or "X" would take the sysop's files with it: a short name is used as it is.
    if (dos::ResolvePath(run.places.work_dir).exists) return;
    AbortRun(kStageJump);
  }
  // The old contents go in-process; no delete command is handed to a shell.
  if (dos::RemoveTree(run.places.work_dir) != 0 || dos::MakeDir(run.places.work_dir) != 0) {
    AbortRun(kStageJump);
  }
}

bool WipeWorkDirectory(UploadRun& run) {
  if (WorkDirIsProtected(run.places.work_dir)) return true;
  RunTool(run, run.config.delfpath, " " + run.places.work_dir + "\\*.*");
  if (dos::RemoveTree(run.places.work_dir) == 0) return true;
  // A directory that the delete program took away is as good as removed.
  return !dos::ResolvePath(run.places.work_dir).exists;
}

}  // namespace sift
