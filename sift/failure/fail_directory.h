// MoveToFailDirectory: a failed upload leaves the board for the sysop's fail directory
// (faildir=).
//
// The upload is copied to faildir\name (keeping its date) unless that name is already there,
// then deleted. When the copy cannot be made, the upload stays where it is and any partial copy
// is removed, so the only copy of a file is never lost; an upload that already lies in the fail
// directory under its own name is left alone. Copy and delete report no errors of their own.
#pragma once

#include <string>
#include <string_view>

namespace sift {

struct UploadRun;

// FailDirectoryPath: faildir= joined with the upload name by one "\".
std::string FailDirectoryPath(std::string_view fail_dir, std::string_view upload_name);

// MoveToFailDirectory: the move described above; true when the upload was deleted.
bool MoveToFailDirectory(UploadRun& run);

}  // namespace sift
