// The work directory of a run: the directory that the upload is unpacked into, named by the
// environment variable SIFTER (SIFT.DIR, relative to the current directory, when it is empty or
// missing).
//
// A name of three characters or fewer (such as a drive root, "C:\") is never wiped or removed,
// neither at the start nor at the end of a run.
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

inline constexpr std::string_view kDefaultWorkDir = "SIFT.DIR";

// WorkDirIsProtected: the name has three characters or fewer.
bool WorkDirIsProtected(std::string_view work_dir);

// PrepareWorkDirectory: creates the run's work directory; one that exists is wiped in-process
// and created again (a protected name is used as it is). A failure ends the run (error 0).
void PrepareWorkDirectory(UploadRun& run);

// WipeWorkDirectory: runs delfpath= on the work directory's files through RunTool, then removes
// the directory; true when it is gone (or protected), false when it could not be removed.
bool WipeWorkDirectory(UploadRun& run);

}  // namespace sift
