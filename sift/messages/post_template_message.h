// PostTemplateMessage (steps 4200-4270): leaves a private message from a sysop's template in the
// board's message base after a failed upload: one to the caller, and for a virus also one to
// the sysop. The template (msgdir= + name) is expanded line by line into Temp.$$$ in the current
// directory, and the text is appended as a new message from "SYSOP" with the subject
// "SIFTER - UPLOAD FAILURE" to the base of the conference (conference 0 with
// sendmsgtomain= Y, else the caller's), found through PCBOARD.DAT.
//
//   template           addressee                 posted only when
//   SysVirus.Msg       SYSOP                     sendsysopmsg= Y
//   SysHeld.Msg        SYSOP                     sendsysopmsg= Y
//   any other name     the caller's 25-character sendusermsg= Y and the name does not begin
//                      name, blanks included     with "SYSOP" (local mode never posts here)
//
// The name counts as the sysop's in any letter case. A switch that is off, a caller named
// SYSOP..., a missing template or a conference without a message base posts nothing, quietly.
// A base that cannot be opened, locked or written ends the run in the error report with the
// step of the posting where it stopped (4240 open, 4250 message, 4260 index open, 4270 index).
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

// The working file of a posting, in the current directory; deleted once the message is posted.
inline constexpr std::string_view kPostingWorkFile = "Temp.$$$";

// The sender and subject of every posted message.
inline constexpr std::string_view kPostingSender = "SYSOP";
inline constexpr std::string_view kPostingSubject = "SIFTER - UPLOAD FAILURE";

// PostTemplateMessage: posts the template's message as above; returns when done or skipped.
void PostTemplateMessage(UploadRun& run, std::string_view template_name);

}  // namespace sift
