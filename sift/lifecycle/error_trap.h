// The error trap and the error report: where every run that cannot go on ends.
//
// RunWithErrorTrap runs the body of a run; a RunAbort, or any other exception, that leaves it
// ends in ReportError with the step code stored in the run. The report:
//   1. looks the step code up in SERROR.DAT in the home directory (without the file: the step
//      code, and a description saying that SERROR.DAT was not found there), appends five lines
//      to SIFT.ERR in the current directory all or nothing (six for step 520 with the missing
//      key, or with the run's report detail: a refused work directory, a bad DOSDRIVES; on
//      standard error when SIFT.ERR cannot be written), shows the report to the caller and the
//      local screen and writes "      Sifter > Internal error n" to the caller log (step 3200;
//      not in local mode, and only once the caller log's path is known);
//   2. step 3300: wipes and removes the work directory; when it cannot be removed, the step
//      code becomes 3310 and the report is made once more, without touching the directory;
//   3. step 3320: the caller-log line when step 3200 wrote none;
//   4. step 3330: closes the caller line; step 3340: the local cursor to row 23.
// A fault inside the report itself is passed over: the report always comes to its end, and
// the program exits with code 0.
//
// Once the upload is on disk (start-up step 310) and no refusal was decided, a run that ends
// here holds the upload for the sysop: the hold given to RunWithErrorTrap runs before the
// report, and the report tells the caller, below its lines, that the upload waits for the
// sysop and was not found damaged. SIFT.ERR then also gets the cause ("Held: ..."), and a file
// error's DOS path, host path and host error text, as the system log does.
//
// When the path of a file error, or of a program that cannot be started, lies on a drive that
// DOSDRIVES does not map (drive_map_note.h), SIFT.ERR, the screen and the system log get one
// more line saying so: "DOSDRIVES is not set: C: is the host root /".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sift {

struct UploadRun;

inline constexpr std::string_view kStepDescriptionsName = "SERROR.DAT";

// ReportError: the error report for the run's step code and a runtime error number (0 for a
// stage's own jump); notes the first report in run.end for the run's log line. Never throws.
void ReportError(UploadRun& run, int error_number) noexcept;

// RunWithErrorTrap: runs the body; whatever ends it early ends in ReportError, after `hold`
// when the upload is to be held (above).
void RunWithErrorTrap(UploadRun& run, const std::function<void()>& body,
                      const std::function<void()>& hold = {}) noexcept;

// HeldNotice: the caller's lines of a held upload (without colours and line ends).
inline constexpr std::string_view kHeldNotice =
    "Your upload is held for the SysOp: a test could not be carried out.";
inline constexpr std::string_view kHeldNoticeSecond = "Nothing was found wrong with your file.";

}  // namespace sift
