/*
 * Checks the upload's description lines, then its FILE_ID.DIZ, against the sysop's list of
 * unwanted texts. The list is turned into upper-case entries once, and FirstTrashcanMatch goes
 * through the texts in order against every entry. The first match is kept in the outcome with the
 * trashcan rejection code. Without a list file the stage goes straight to the pass display on row
 * 12.
 */
#include "sift/stages/trashcan.h"

#include "dosservices/control_characters.h"
#include "dosservices/files.h"
#include "dosservices/strlib.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"
#include "sift/text/text_lines.h"

namespace sift {
namespace {

std::string WithoutQuotes(std::string_view line) {
  // At most one quote is removed at each end: "FREE" in quotes becomes FREE, and a lone quote
  // becomes empty.
  if (!line.empty() && line.front() == '"') line.remove_prefix(1);
  if (!line.empty() && line.back() == '"') line.remove_suffix(1);
  return std::string(line);
}

bool OnlyBlanks(std::string_view text) {
  // An empty text also counts as only blanks, because find_first_not_of finds nothing in it.
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::vector<std::string> TrashcanEntries(const std::vector<std::string>& lines) {
  // Checked on the raw lines before any entry is built, so blank lines count toward the limit.
  if (lines.size() > kMaxTrashcanLines) AbortRun(kSubscriptOutOfRange);
  std::vector<std::string> entries;
  for (const std::string& line : lines) {
    std::string entry = dos::UpperCase(WithoutQuotes(line));
    if (!OnlyBlanks(entry)) entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<std::string> FirstTrashcanMatch(const std::vector<std::string>& entries,
                                              const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    const std::string upper = dos::UpperCase(text);
    for (const std::string& entry : entries) {
      // Entry order decides within one text. With entries CRACK then WAREZ, the text "warez crack"
      // returns CRACK.
      if (upper.find(entry) != std::string::npos) return entry;
    }
  }
  return std::nullopt;
}

StageResult CheckTrashcan(UploadRun& run) {
  run.step_code = step::kTrashcan;
  if (dos::FileExists(run.config.tcanpath)) {
    const std::vector<std::string> entries = TrashcanEntries(ReadTextLines(run.config.tcanpath));

    run.step_code = step::kTrashcanDescription;
    std::vector<std::string> description = {run.door.description};
    description.insert(description.end(), run.door.description_lines.begin(),
                       run.door.description_lines.end());
    std::optional<std::string> match = FirstTrashcanMatch(entries, description);

    if (!match) {
      run.step_code = step::kTrashcanFileIdDiz;
      const std::string file_id_diz = run.places.work_dir + "\\FILE_ID.DIZ";
      if (dos::FileExists(file_id_diz)) {
        // The DIZ is read only when the description lines gave no match and the file exists in the
        // work directory.
        match = FirstTrashcanMatch(entries, ReadTextLines(file_id_diz));
      }
    }
    if (match) {
      run.outcome.trashcan_entry = *match;
      run.step_code = step::kTrashcanRejection;
      return StageResult::kFailed;
    }
  }
  run.screen.ShowStagePass(kIntegrityRow,
                           dos::BlankControlCharacters(run.upload.name) + " contains no errors.");
  return StageResult::kPassed;
}

}  // namespace sift
