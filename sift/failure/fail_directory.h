// MoveToFailDirectory: a failed upload leaves the board for the sysop's fail directory
// (faildir=).
//
// The upload is copied to faildir\name (keeping its date) unless that name is already there,
// then deleted. The copy is made under a hidden name beside it (".name.$$$") and renamed to the
// upload's name only when whole, so that a run stopped while copying never leaves part of the
// upload under its name, which a later move would take for the copy. When the copy cannot be
// made, the upload stays where it is and the partial copy is removed, so the only copy of a file
// is never lost; an upload that already lies in the fail directory under its own name is left
// alone. Copy and delete report no errors of their own.
#pragma once

#include <string>
#include <string_view>

namespace sift {

struct UploadRun;

// What a move does when the fail directory already holds a file of the upload's name.
enum class NameTaken {
  kDeleteUpload,  // a refusal: the first copy stays, the upload is deleted
  kKeepUpload,    // a held upload: it stays in its place, so that nothing of it is lost
};

// FailDirectoryPath: faildir= joined with the upload name by one "\".
std::string FailDirectoryPath(std::string_view fail_dir, std::string_view upload_name);

// MoveToFailDirectory: the move described above; true when the upload was deleted.
bool MoveToFailDirectory(UploadRun& run, NameTaken taken = NameTaken::kDeleteUpload);

}  // namespace sift
