// The trashcan test (steps 1400-1430): the upload's description and its FILE_ID.DIZ against the
// sysop's list of unwanted texts (tcanpath=).
//
// A list line loses one leading and one trailing double quote and is upper-cased; a line that
// is then empty or only blanks is ignored (it would match every description). A list of more
// than 100 lines ends the run in the error report (step 1400). Matching is a plain substring
// test on upper-cased texts: the description, each further description line, then each
// FILE_ID.DIZ line; the first match rejects.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sift/stages/stage_result.h"

namespace sift {

struct UploadRun;

inline constexpr std::size_t kMaxTrashcanLines = 100;

// TrashcanEntries: the usable entries of the list's lines; more than 100 lines ends the run.
std::vector<std::string> TrashcanEntries(const std::vector<std::string>& lines);

// FirstTrashcanMatch: the first entry found in one of the texts (texts in order, each against
// the entries in list order), or nothing.
std::optional<std::string> FirstTrashcanMatch(const std::vector<std::string>& entries,
                                              const std::vector<std::string>& texts);

// CheckTrashcan: the test, skipped without a list file; on a pass row 12 shows the upload name
// and " contains no errors.". A match is kept in the outcome.
StageResult CheckTrashcan(UploadRun& run);

}  // namespace sift
