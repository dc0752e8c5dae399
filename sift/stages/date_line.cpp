/*
 * Builds a date line from the outcome's newest and oldest dates and member count, and writes it
 * into the description file. For UPDESC the line is appended as one DOS text line; for $DOOR.NAM
 * it is inserted into the entry's lines and the whole file is rewritten. The step code is switched
 * before each write so a file error is reported under the door's own step.
 */
#include "sift/stages/date_line.h"

#include <optional>
#include <string>
#include <vector>

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/text_lines.h"
#include "sift/boardfiles/description_rewrite.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/text/text_lines.h"

namespace sift {

void AddDateLine(UploadRun& run) {
  if (run.upload.extension == "GIF" || run.test_mode || !IsOn(run.config.dateindesc) ||
      !dos::FileExists(run.door.description_path)) {
    return;
  }
  run.step_code = step::kDateLine;
  const std::string date_text =
      boardfiles::DateLineText(run.outcome.newest_date, run.outcome.oldest_date,
                               run.outcome.member_count, IsOn(run.config.filesindesc));
  // Without ProDoor the line is appended to UPDESC, and no existing line is read or changed.
  if (!run.door.prodoor) {
    run.step_code = step::kDateLinePcboard;
    ThrowIfFileError(dos::AppendToFile(run.door.description_path,
                                       DosTextLine(boardfiles::UpdescDateLine(date_text))),
                     run.door.description_path);
    return;
  }
  run.step_code = step::kDateLineProdoor;
  const std::optional<std::vector<std::string>> list = boardfiles::DoorNamWithDateLine(
      ReadTextLines(run.door.description_path), run.upload.spec, run.upload.name, date_text);
  // An empty result means no entry matched the upload's spec and name, so the file is left as it
  // was.
  if (!list) return;
  // ThrowIfFileError is given the description path to go with any failure.
  ThrowIfFileError(dos::ReplaceFile(run.door.description_path, dos::JoinTextLines(*list),
                                    dos::LinkTarget::kFollowLink),
                   run.door.description_path);
}

}  // namespace sift
