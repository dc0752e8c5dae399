// PCBFail.Txt: the file in the BBS directory whose presence, when sift ends, tells the board
// not to post the upload.
//
// It is written as soon as the upload is found on disk, before anything is tested, and only a
// pass removes it: a run that is killed, or ends in an error, or is held, never leaves an
// untested upload for the board to post.
#pragma once

#include <string>
#include <string_view>

namespace sift {

struct UploadRun;

inline constexpr std::string_view kFailFileName = "PCBFail.Txt";

// FailFileText: the one line of PCBFail.Txt, "There is a problem with " + the upload name.
std::string FailFileText(std::string_view upload_name);

// WriteFailFile: PCBFail.Txt in the BBS directory, made anew in one piece. A file that cannot
// be written throws RunAbort naming it.
void WriteFailFile(UploadRun& run);

// RemoveFailFile: PCBFail.Txt removed (the upload passed, or there is no upload to guard).
void RemoveFailFile(UploadRun& run);

}  // namespace sift
