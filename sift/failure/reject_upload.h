// RejectUpload: the failure procedure that a rejecting stage hands its upload to.
//
// Each branch runs its steps in the fixed order of its row in the branch table
// (failure_branches.h): markers, status text, warning line, description mark, the FAILED word,
// the archive comment, PCBFail.Txt, the caller-log line, the move to the fail directory, the
// template messages, and the branch's own extras. The stage stores what the branch shows
// (newest member date, trashcan entry, duplicate checker exit code) in run.outcome first.
#pragma once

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
void RejectUpload(UploadRun& run, FailBranch branch);

}  // namespace sift
