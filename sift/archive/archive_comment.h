// The archive comment replacement (steps 4000-4070, status row 17): a ZIP or ARJ upload gets the
// board's own comment in place of the one it came with. LZH uploads, and every upload while
// commentpath= is empty, are left alone.
//
//   commentpath=   what happens
//   SIFTER         the banner flag is set; the pass banner is written later, only if the upload
//                  passes (the row still reports the replacement)
//   a template     comment.$$$ in the current directory: every template line with its macros
//                  expanded, then (dizincomment= Y and FILE_ID.DIZ in the work directory) an
//                  empty line and FILE_ID.DIZ's lines; the comment tool sets it, the upload gets
//                  its start-up date back, comment.$$$ is deleted
//
// The comment tool is recompath= with " -s comment.$$$ " + upload path for a ZIP, arjpath= with
// " c " + upload path + " -zcomment.$$$" for an ARJ; its exit code is not read.
#pragma once

#include <string>
#include <string_view>

namespace sift {

struct UploadRun;

// The comment file built from the template, in the current directory.
inline constexpr std::string_view kCommentFile = "comment.$$$";

// CommentDizLine: a FILE_ID.DIZ line as it goes into the comment: control characters (0-31
// and 127) become blanks, so the comment cannot move or clear the screen of whoever lists the
// archive; CP437 characters 128-255 stay.
std::string CommentDizLine(std::string_view line);

// ReplaceArchiveComment: the comment replacement as above, run by the test sequence after the
// virus scan and by the failure branches after they set the pass/fail word and failed test.
void ReplaceArchiveComment(UploadRun& run);

}  // namespace sift
