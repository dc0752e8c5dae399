// The work directory of a run: the directory that the upload is unpacked into, named by the
// environment variable SIFTER (SIFT.DIR, relative to the current directory, when it is empty or
// missing).
//
// sift empties or removes only a directory that it made itself. At step 600 it creates the
// directory and puts the stamp file kWorkDirStamp into it (the host layer's stamp name, which
// directory searches never return, so no test and no outside program sees it). A directory
// that already exists is emptied and made again only when it holds the stamp (left by an
// interrupted run) or is empty. Refused, with the run ended in the error report (step 600) naming
// the directory and nothing in it touched:
//   - any other existing directory, a file, or a symbolic link in the work directory's place;
//   - a directory that is or holds the home, BBS, upload or current directory, a drive root or
//     the host root, after links, "." and ".." are resolved (C:\., ..\.., \PCB, ..\UP, ...).
// At the end of the run (EndRun, the error report) the directory is removed only while it is
// still the one this run made and the rule above still holds.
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
