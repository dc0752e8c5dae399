/*
 * Puts an upload on hold after an error: it records HELD, the failed test and kHeldReason in the
 * run's outcome, then runs five steps, each wrapped so that a thrown fault is swallowed and the
 * next step still runs. The fault's step code is saved first and restored at the end, so the error
 * report names the failing step rather than one of the hold's own.
 */
#include "sift/failure/hold_upload.h"

#include <string>

#include "sift/failure/fail_directory.h"
#include "sift/failure/mark_description.h"
#include "sift/messages/post_template_message.h"
#include "sift/run/caller_log.h"
#include "sift/run/fail_file.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"

namespace sift {
namespace {

// Swallows any exception from step, so one failed hold step neither stops the rest nor escapes
// HoldUpload's noexcept.
template <typename Step>
void OnItsOwn(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

void HoldUpload(UploadRun& run) noexcept {
  const int fault_step = run.step_code;
  run.end.held = true;
  run.outcome.pass_fail = "HELD";
  run.outcome.failed_test = "test could not run";
  run.outcome.fail_reason = std::string(kHeldReason);
  OnItsOwn([&] {
    run.step_code = step::kHoldUpload;
    WriteFailFile(run);
  });
  OnItsOwn([&] {
    run.step_code = step::kHoldUpload;
    // Without the configuration there is no fail directory: "\NAME" would be the drive's root.
    if (!run.config.faildir.empty()) MoveToFailDirectory(run, NameTaken::kKeepUpload);
  });
  OnItsOwn([&] { MarkDescription(run); });
  OnItsOwn([&] {
    run.step_code = step::kHoldUpload;
    if (run.places.caller_log_known) {
      AppendCallerLog(run, "      Sifter > " + run.upload.name + " held for the SysOp");
    }
  });
  OnItsOwn([&] {
    if (!run.config.msgdir.empty()) PostTemplateMessage(run, kHeldTemplate);
  });
  run.step_code = fault_step;
}

}  // namespace sift
