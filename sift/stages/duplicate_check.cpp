/*
 * Runs the duplicate checker on the upload and turns its exit code into a verdict through
 * JudgeDuplicateResult. The verdict is shown on row 20 with two marker squares. A refusal stores
 * the checker's result in the outcome and fails with the duplicate rejection code, while a pass
 * deletes PCBPass.Txt in the BBS directory. Result 5 also records the tool's collected faults as
 * the reason the check could not run, and notes it in the error log.
 */
#include "sift/stages/duplicate_check.h"

#include <string>

#include "dosservices/files.h"
#include "sift/run/error_log.h"
#include "sift/run/memory_display.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {

// Result 4, anything above 5 and any negative result fall to the default: not shown and not
// refused, so the upload passes with row 20 left without a verdict.
DuplicateVerdict JudgeDuplicateResult(int result) {
  switch (result) {
    case 0:
      return {false, true, "No duplicates found, file posted."};
    case 1:
      return {false, true, "Some duplicates, but file posted."};
    case 2:
      return {true, true, "Many duplicates, file not posted."};
    case 3:
      return {true, true, "100% duplicate, file not posted. "};
    case 5:
      return {false, true, "ZDCS internal ERROR, file posted."};
    default:
      return {false, false, {}};
  }
}

StageResult CheckDuplicates(UploadRun& run) {
  CallerScreen& screen = run.screen;
  const Colours& colours = screen.colours();
  screen.ShowStageStart(kDuplicatesRow, "ZDCS testing for duplication :");
  run.step_code = step::kDuplicateCheck;
  ShowMemoryDisplay(run);
  screen.SaveScreen();
  // The step code moves from the display step to the run step just before the checker starts, so
  // it names the checker call while that call runs.
  run.step_code = step::kDuplicateCheckRun;
  const int result = RunToolInWindow(run, run.config.zdcspath, " " + run.upload.path + " UPLOAD",
                                     ToolColour::kSendGreenToCaller);

  const DuplicateVerdict verdict = JudgeDuplicateResult(result);
  if (verdict.shown) {
    // Both marker squares take the verdict's colour: red for results 2 and 3, green for 0, 1 and
    // 5.
    const std::string& marks = verdict.refused ? colours.bright_red : colours.bright_green;
    const std::string mark(1, kSmallSquare);
    screen.SendToCaller(FieldOutput(kDuplicatesRow, kResultMarkerColumn, marks, mark));
    screen.SendToCaller(FieldOutput(kDuplicatesRow, kActivityMarkerColumn, marks, mark));
    if (verdict.refused) {
      screen.SendToCaller(FieldOutput(kDuplicatesRow, kResultColumn, colours.bright_red,
                                      std::string(1, run.caller.bell) + std::string(verdict.text)));
    } else {
      screen.ShowStageNote(kDuplicatesRow, verdict.text);
    }
  }
  if (result == 5) {
    // Posted all the same, as the checker's contract says; but the sysop learns why no check
    // was made, instead of a board whose every check is silently off.
    std::string why;
    // Joins the faults with "; ". For example, faults "no memory" and "exit 5" give "no memory;
    // exit 5". An empty fault list falls back to the fixed text below.
    for (const std::string& fault : run.tool.faults) why += (why.empty() ? "" : "; ") + fault;
    run.outcome.duplicate_check_problem =
        why.empty() ? "the checker answered internal error (5) and gave no reason" : why;
    NoteInErrorLog({"Duplicate check could not run: " + run.outcome.duplicate_check_problem});
  }
  if (verdict.refused) {
    run.outcome.duplicate_result = result;
    run.step_code = step::kDuplicateRejection;
    return StageResult::kFailed;
  }
  dos::DeleteFile(run.places.bbs_dir + "PCBPass.Txt");
  return StageResult::kPassed;
}

}  // namespace sift
