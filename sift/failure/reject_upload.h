// RejectUpload: the failure procedure that a rejecting stage hands its upload to.
//
// Each branch runs its steps in the fixed order of its row in the branch table
// (failure_branches.h): markers, status text, warning line, description mark, the FAILED word,
// the archive comment, PCBFail.Txt, the caller-log line, the move to the fail directory, the
// template messages, and the branch's own extras. The stage stores what the branch shows
// (newest member date, trashcan entry, duplicate checker exit code) in run.outcome first.
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

enum class FailBranch {
  kAge,
  kEmbeddedCrc,
  kGif,
  kCrc,
  kTrashcan,
  kTd0,
  kVirus,
  kDuplicate,
  kUnaccepted
};

// RejectUpload: runs the branch's steps in table order and returns; the caller then ends the run
// (EndRun). A board file that cannot be written throws RunAbort with the branch's step code.
//
// PCBFail.Txt and the move to the fail directory come first, whatever the row's order, so that
// a fault in a later step (a full message base, a read-only log) cannot leave the upload where
// the board posts it; the later steps each run even when one before them failed, and the first
// fault is thrown once they are through. The outcome's FAILED word and failed test are set from
// the start, so that no text of a refusal says "passed".
void RejectUpload(UploadRun& run, FailBranch branch);

// RefusalName: what refused the upload, as the system log names it ("the VIRUS test").
std::string_view RefusalName(FailBranch branch);

}  // namespace sift
