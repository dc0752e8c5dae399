/*
 * Unpacks the upload into the work directory with the archiver chosen by its archive kind and
 * judges the unpack. A result above 0 is a CRC rejection, and an empty work directory afterwards
 * ends the run. TakeDescSdiAsFileIdDiz follows a passed unpack. It renames DESC.SDI to
 * FILE_ID.DIZ, so the trashcan test, which reads FILE_ID.DIZ in the work directory, sees it, and
 * then reports the pass on row 12.
 */
#include "sift/stages/integrity.h"

#include "dosservices/control_characters.h"
#include "dosservices/files.h"
#include "dosservices/find.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/archiver_commands.h"
#include "sift/run/memory_display.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {

using archives::ArchiveKind;

namespace {

constexpr int kAnyFileMask = 14;

}  // namespace

ToolCall UnpackCommand(const UploadRun& run) {
  // ZIP and LZH by their own archivers; every other upload goes to ARJ.
  const ArchiveKind kind =
      run.outcome.archive == ArchiveKind::kZip || run.outcome.archive == ArchiveKind::kLzh
          ? run.outcome.archive
          : ArchiveKind::kArj;
  const ArchiverCall call = ArchiverCommand(run.config, kind, ArchiveOperation::kExtract,
                                            run.upload.path, run.places.work_dir + "\\");
  // The step code follows the archiver actually used, so any upload whose kind is neither ZIP nor
  // LZH reports the ARJ step.
  const int step_code = kind == ArchiveKind::kZip   ? step::kIntegrityZip
                        : kind == ArchiveKind::kLzh ? step::kIntegrityLzh
                                                    : step::kIntegrityArj;
  return {step_code, call.path, call.arguments};
}

StageResult TestIntegrity(UploadRun& run) {
  run.step_code = step::kIntegrity;
  run.screen.ShowStageStart(kIntegrityRow, "Check CRC integrity of files :");
  ShowMemoryDisplay(run);
  const ToolCall unpack = UnpackCommand(run);
  run.step_code = unpack.step_code;
  if (RunToolInWindow(run, unpack.path, unpack.arguments) > 0) {
    run.step_code = step::kCrcRejection;
    return StageResult::kFailed;
  }
  dos::FindBuffer found;
  // A non-zero FindFirst on *.* means the archive passed but left no file. AbortRun turns this
  // into the error report rather than a rejection.
  if (dos::FindFirst(found, run.places.work_dir + "\\*.*", kAnyFileMask) != 0) {
    run.step_code = step::kNothingUnpacked;
    AbortRun(kStageJump);
  }
  return StageResult::kPassed;
}

StageResult TakeDescSdiAsFileIdDiz(UploadRun& run) {
  run.step_code = step::kCrcRejection;
  const std::string desc_sdi = run.places.work_dir + "\\DESC.SDI";
  const std::string file_id_diz = run.places.work_dir + "\\FILE_ID.DIZ";
  // An existing FILE_ID.DIZ is never overwritten; in that case DESC.SDI is left where it is.
  if (dos::FileExists(desc_sdi) && !dos::FileExists(file_id_diz)) {
    dos::RenameFile(desc_sdi, file_id_diz);
  }
  run.screen.ShowStagePass(kIntegrityRow,
                           dos::BlankControlCharacters(run.upload.name) + " passed CRC tests.  ");
  return StageResult::kPassed;
}

}  // namespace sift
