/*
 * Moves a failed upload into faildir= by copying it under a hidden name, renaming the copy, then
 * deleting the original; each failure returns false and leaves the upload in place.
 */
#include "sift/failure/fail_directory.h"

#include <filesystem>
#include <system_error>

#include "dosservices/dospath.h"
#include "dosservices/files.h"
#include "sift/run/upload_run.h"

namespace sift {
namespace {

// SameFile: both DOS names lead to one host file (the upload already lies in the fail
// directory).
bool SameFile(std::string_view first, std::string_view second) {
  const dos::ResolvedPath a = dos::ResolvePath(first);
  const dos::ResolvedPath b = dos::ResolvePath(second);
  // An unresolvable or missing name counts as a different file, so the move goes ahead.
  if (a.error != 0 || b.error != 0 || !a.exists || !b.exists) return false;
  std::error_code error;
  return std::filesystem::equivalent(a.host, b.host, error) && !error;
}

}  // namespace

std::string FailDirectoryPath(std::string_view fail_dir, std::string_view upload_name) {
  std::string path(fail_dir);
  // For "D:\FAIL" and "X.ZIP" this gives "D:\FAIL\X.ZIP"; an empty faildir= gives "\X.ZIP".
  if (!path.ends_with('\\') && !path.ends_with('/')) path += '\\';
  return path + std::string(upload_name);
}

bool MoveToFailDirectory(UploadRun& run, NameTaken taken) {
  const std::string target = FailDirectoryPath(run.config.faildir, run.upload.name);
  // A recorded moved_to makes a second call do nothing.
  if (!run.upload.moved_to.empty() || SameFile(run.upload.path, target)) return false;
  if (dos::FileExists(target)) {
    if (taken == NameTaken::kKeepUpload) return false;
  } else {
    const std::string partial =
        FailDirectoryPath(run.config.faildir, "." + run.upload.name + ".$$$");
    if (dos::CopyFile(run.upload.path, partial) != 0 || dos::RenameFile(partial, target) != 0) {
      dos::DeleteFile(partial);
      return false;
    }
  }
  if (dos::DeleteFile(run.upload.path) != 0) return false;
  run.upload.moved_to = target;
  return true;
}

}  // namespace sift
