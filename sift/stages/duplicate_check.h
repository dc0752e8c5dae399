// The duplicate check (steps 2500-2540): zdcspath= with " " + upload + " UPLOAD".
//
//   result   row 20                                   outcome
//   0        "No duplicates found, file posted."      passed
//   1        "Some duplicates, but file posted."      passed
//   2        bell "Many duplicates, file not posted."  refused (partial duplicate)
//   3        bell "100% duplicate, file not posted. "  refused (full duplicate)
//   5        "ZDCS internal ERROR, file posted."      passed
//   other    nothing                                   passed
//
// Every pass deletes PCBPass.Txt in the BBS directory.
#pragma once

#include <string_view>

#include "sift/stages/stage_result.h"

namespace sift {

struct UploadRun;

struct DuplicateVerdict {
  bool refused = false;
  bool shown = false;     // the result has a text on row 20
  std::string_view text;  // without the bell
};

// JudgeDuplicateResult: the checker's result by the table above.
DuplicateVerdict JudgeDuplicateResult(int result);

// CheckDuplicates: the check on row 20; a refusal keeps the result in the outcome.
StageResult CheckDuplicates(UploadRun& run);

}  // namespace sift
