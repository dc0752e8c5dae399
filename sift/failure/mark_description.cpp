/*
 * Adds the fail reason as a mark to the upload's description, either appended to the PCBoard
 * UPDESC file or placed in the upload's entry of ProDoor's $DOOR.NAM. MarkDescription chooses the
 * form after skipping runs with nothing to mark. Each helper sets its own step code first, so a
 * RunAbort it throws carries the step under way.
 */
#include "sift/failure/mark_description.h"

#include <string>
#include <vector>

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/text_lines.h"
#include "sift/boardfiles/description_mark.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/text/text_lines.h"

namespace sift {
namespace {

constexpr std::string_view kDoorNamTemp = "Temp.$$$";

void MarkUpdesc(UploadRun& run) {
  run.step_code = step::kMarkDescriptionPcboard;
  const std::string& path = run.door.description_path;
  dos::ReadFileResult old = dos::ReadWholeFile(path, dos::DosFile::Kind::kRegularOnly);
  ThrowIfDosError(old.error);
  // A last line without its line end would otherwise run on into the mark.
  std::string bytes = !old.bytes.empty() && old.bytes.back() != '\n' ? "\r\n" : "";
  bytes += DosTextLine(boardfiles::UpdescMarkLine(run.outcome.fail_reason));
  ThrowIfFileError(dos::AppendToFile(path, bytes, dos::DosFile::Kind::kRegularOnly), path);
}

void MarkDoorNam(UploadRun& run) {
  run.step_code = step::kMarkDescriptionProdoor;
  const std::string& path = run.door.description_path;
  const boardfiles::DoorNamMark mark =
      boardfiles::MarkDoorNamEntry(ReadTextLines(path), run.upload.spec, run.outcome.fail_reason);
  if (mark.outcome == boardfiles::DoorNamMark::Outcome::kNoEntry) return;
  if (mark.outcome == boardfiles::DoorNamMark::Outcome::kNoEmptyLine) AbortRun(kInputPastEnd);

  // The new list is written to Temp.$$$ and read back, so ReplaceFile gets the bytes that reached
  // the disk; any throw before the replacement skips the delete and leaves Temp.$$$ behind.
  ThrowIfDosError(dos::WriteWholeFile(kDoorNamTemp, dos::JoinTextLines(mark.lines)));
  // The list is shared with the door: it is replaced whole, never rewritten in place.
  const dos::ReadFileResult temp = dos::ReadWholeFile(kDoorNamTemp);
  ThrowIfDosError(temp.error);
  ThrowIfFileError(dos::ReplaceFile(path, temp.bytes, dos::LinkTarget::kFollowLink), path);
  dos::DeleteFile(kDoorNamTemp);
}

}  // namespace

void MarkDescription(UploadRun& run) {
  run.step_code = step::kMarkDescription;
  // A description file that is gone since start-up ends the run with kStageJump rather than
  // creating a new file.
  if (run.local_mode || run.test_mode || run.door.no_description) return;
  if (!dos::FileExists(run.door.description_path)) AbortRun(kStageJump);
  if (run.door.prodoor) {
    MarkDoorNam(run);
  } else {
    MarkUpdesc(run);
  }
}

}  // namespace sift
