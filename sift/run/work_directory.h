// The work directory of a run: the directory that the upload is unpacked into, named by the
// environment variable SIFTER (SIFT.DIR, relative to the current directory, when it is empty or
// missing).
//
// One run per work directory. A run holds the lock of its work directory (DirectoryLock, a lock
// the kernel drops when the process ends, however it ends) from the moment the directory appears
// under its name until it is removed at the end of the run. The directory is made under a
// private name beside its place, locked, given the stamp file kWorkDirStamp (the host layer's
// stamp name, which directory searches never return) naming the owner (process id, host name,
// start date and time, the upload's name: work_directory_stamp.h), and only then moved into place
// by a rename that never replaces anything; so no other run ever sees it unlocked.
//
// Nodes may share one SIFTER: a run that finds the directory locked by a live run touches
// nothing in it and ends at step 600 with "Work directory in use: <SIFTER> (by process ... on
// ... since ... for ...)", its upload held for the sysop like that of any run ended in the error
// report. For parallel work each node needs a SIFTER of its own.
//
// A directory that already exists is emptied and made again only when its lock can be taken (no
// live run has it) and, under that lock, it holds the stamp (left by an interrupted or killed
// run) or is empty. Refused, with the run ended in the error report (step 600) naming the
// directory and nothing in it touched:
//   - any other existing directory, a file, or a symbolic link in the work directory's place;
//   - a directory that is or holds the home, BBS, upload or current directory, a drive root or
//     the host root, after links, "." and ".." are resolved (C:\., ..\.., \PCB, ..\UP, ...).
// At the end of the run (EndRun, the error report) the directory is removed only while it is
// still the one this run made and the rule above still holds; the lock goes after it.
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

inline constexpr std::string_view kDefaultWorkDir = "SIFT.DIR";
inline constexpr std::string_view kWorkDirStamp = ".~SIFTWORK";

// PrepareWorkDirectory: makes the run's work directory as described above; a refusal or a
// failure ends the run (error 0, the reason in the run's report detail).
void PrepareWorkDirectory(UploadRun& run);

// WipeWorkDirectory: when this run made the work directory and it is still that directory:
// runs delfpath= on its files through RunTool (a wiper that cannot start or do its job is passed
// over), then removes it. True when it is gone or was never this run's; false when it could not
// be removed or is no longer the directory made.
bool WipeWorkDirectory(UploadRun& run);

}  // namespace sift
