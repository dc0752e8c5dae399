/*
 * Classifies the upload into one of three kinds, then walks a fixed table of stages in order,
 * running each stage whose condition holds for the run and the sequence's state. The first stage
 * that fails and has a failure branch hands the run to RejectUpload with that branch and ends the
 * sequence. Otherwise PassUpload closes the run after the last stage. An unaccepted format goes to
 * its branch before any stage runs.
 */
#include "sift/stages/sequence.h"

#include <array>
#include <optional>
#include <string_view>

#include "sift/archive/archive_comment.h"
#include "sift/failure/pass_upload.h"
#include "sift/failure/reject_upload.h"
#include "sift/run/upload_run.h"
#include "sift/stages/added_file.h"
#include "sift/stages/advertising_removal.h"
#include "sift/stages/age_check.h"
#include "sift/stages/classify.h"
#include "sift/stages/date_line.h"
#include "sift/stages/description_from_diz.h"
#include "sift/stages/disk_images.h"
#include "sift/stages/duplicate_check.h"
#include "sift/stages/embedded_archives.h"
#include "sift/stages/gif_check.h"
#include "sift/stages/integrity.h"
#include "sift/stages/pass_banner.h"
#include "sift/stages/stage_result.h"
#include "sift/stages/trashcan.h"
#include "sift/stages/virus_scan.h"

namespace sift {

using archives::ArchiveKind;
namespace {

enum class Kind { kArchive, kUntestedAccept, kGif };

// What the conditions of later stages look at besides the run itself.
struct SequenceState {
  Kind kind = Kind::kArchive;
  // Set only by VirusScan. It stays false when the scan stage is skipped, which keeps stage 9 from
  // running without a scan.
  bool virus_scan_passed = false;
};

using Condition = bool (*)(const UploadRun&, const SequenceState&);
using StageRun = StageResult (*)(UploadRun&, SequenceState&);

struct Stage {
  int number;  // the stage's place in the sequence
  std::string_view name;
  Condition runs_when;
  StageRun run;
  // A stage without a branch cannot end the sequence: a kFailed from it would be passed over.
  // Every such stage in the table returns kPassed.
  std::optional<FailBranch> fail_branch;
};

// A stage that needs nothing from the sequence's state.
template <StageResult (*kStage)(UploadRun&)>
StageResult Plain(UploadRun& run, SequenceState&) {
  // Adapts a stage that takes only the run to the StageRun pointer type and ignores the state.
  return kStage(run);
}

StageResult VirusScan(UploadRun& run, SequenceState& state) {
  const StageResult result = ScanForViruses(run);
  // Recorded whatever the result. A failure still goes to the virus branch, so the flag only
  // matters when the sequence continues.
  state.virus_scan_passed = result == StageResult::kPassed;
  return result;
}

StageResult ArchiveComment(UploadRun& run, SequenceState&) {
  ReplaceArchiveComment(run);
  return StageResult::kPassed;
}

// A stage that changes the archive or the description and rejects nothing.
template <void (*kStage)(UploadRun&)>
StageResult Changes(UploadRun& run, SequenceState&) {
  kStage(run);
  return StageResult::kPassed;
}

StageResult AdvertisingRemoval(UploadRun& run, SequenceState&) {
  RemoveAdvertising(run);
  return StageResult::kPassed;
}

bool Archive(const UploadRun&, const SequenceState& state) {
  return state.kind == Kind::kArchive;
}

bool ArchiveOutsideTestMode(const UploadRun& run, const SequenceState& state) {
  return state.kind == Kind::kArchive && !run.test_mode;
}

bool AgeChecked(const UploadRun& run, const SequenceState& state) {
  // Untested-accepted uploads get the age check even in test mode; archives get it only outside
  // test mode.
  return ArchiveOutsideTestMode(run, state) || state.kind == Kind::kUntestedAccept;
}

bool Scanned(const UploadRun& run, const SequenceState& state) {
  // Runs for archives and untested-accepted uploads alike when a scanner is configured; only the
  // GIF kind is excluded.
  return !run.config.scanpath.empty() && state.kind != Kind::kGif;
}

// Needs the scan to have passed in this run, so the table must keep stage 9 after stage 8.
bool CommentReplaced(const UploadRun& run, const SequenceState& state) {
  return state.virus_scan_passed &&
         (run.outcome.archive == ArchiveKind::kZip || run.outcome.archive == ArchiveKind::kArj) &&
         !run.config.commentpath.empty();
}

bool GifTested(const UploadRun& run, const SequenceState&) {
  // Tests the extension, not the kind. A .GIF upload classified without the GIF short-cut can
  // therefore still reach this stage when pixspecpath= is set.
  return run.upload.extension == "GIF" && !run.config.pixspecpath.empty();
}

bool DescriptionFromDiz(const UploadRun& run, const SequenceState& state) {
  return ArchiveOutsideTestMode(run, state) && !run.local_mode && !run.door.no_description &&
         IsOn(run.config.dizindesc);
}

bool NotGif(const UploadRun& run, const SequenceState&) {
  return run.upload.extension != "GIF";
}

bool DateLine(const UploadRun& run, const SequenceState& state) {
  // Also goes by extension, so no upload named .GIF gets the date line, whatever its kind.
  return NotGif(run, state) && !run.test_mode && IsOn(run.config.dateindesc);
}

bool MarkedForBanner(const UploadRun& run, const SequenceState&) {
  return run.outcome.banner;
}

bool DuplicateChecked(const UploadRun& run, const SequenceState&) {
  return !run.config.zdcspath.empty() && !run.test_mode;
}

// The stages in order. Stage 4 is the test-mode jump from 3 to 6, held in the conditions of 3
// and 5. Stages 9-11 and 13-15 change the archive or the description and reject nothing.
constexpr std::array kStages = {
    Stage{1, "integrity", Archive, Plain<TestIntegrity>, FailBranch::kCrc},
    Stage{2, "DESC.SDI as FILE_ID.DIZ", Archive, Plain<TakeDescSdiAsFileIdDiz>, std::nullopt},
    Stage{3, "trashcan", ArchiveOutsideTestMode, Plain<CheckTrashcan>, FailBranch::kTrashcan},
    Stage{5, "age check", AgeChecked, Plain<CheckAge>, FailBranch::kAge},
    Stage{6, "embedded archives", Archive, Plain<TestEmbeddedArchives>, FailBranch::kEmbeddedCrc},
    Stage{7, "TD0 disk images", Archive, Plain<TestDiskImages>, FailBranch::kTd0},
    Stage{8, "virus scan", Scanned, VirusScan, FailBranch::kVirus},
    Stage{9, "archive comment", CommentReplaced, ArchiveComment, std::nullopt},
    Stage{10, "advertising removal", Archive, AdvertisingRemoval, std::nullopt},
    Stage{11, "description from FILE_ID.DIZ", DescriptionFromDiz, Changes<TakeDescriptionFromDiz>,
          std::nullopt},
    Stage{12, "GIF test", GifTested, Plain<TestGif>, FailBranch::kGif},
    Stage{13, "date line", DateLine, Changes<AddDateLine>, std::nullopt},
    Stage{14, "added file, upload date", NotGif, Changes<AddSysopFile>, std::nullopt},
    Stage{15, "pass banner", MarkedForBanner, Changes<SetPassBanner>, std::nullopt},
    Stage{16, "duplicate check", DuplicateChecked, Plain<CheckDuplicates>, FailBranch::kDuplicate},
};

// KindOf: the GIF short-cut, else the classification; nothing for an unaccepted format.
std::optional<Kind> KindOf(UploadRun& run) {
  if (run.upload.extension == "GIF" && run.config.gif_enabled) return Kind::kGif;
  // Reached only when the extension is not GIF or GIF testing is off.
  switch (ClassifyUpload(run)) {
    case UploadKind::kArchive:
      return Kind::kArchive;
    case UploadKind::kUntestedAccept:
      return Kind::kUntestedAccept;
    case UploadKind::kUnaccepted:
      break;
  }
  return std::nullopt;
}

}  // namespace

void RunTestSequence(UploadRun& run) {
  const std::optional<Kind> kind = KindOf(run);
  if (!kind) {
    RejectUpload(run, FailBranch::kUnaccepted);
    return;
  }
  // For example, a GIF with GIF testing on fails the conditions of stages 1 to 11 (stage 9 because
  // no scan ran). Stage 12 runs when pixspecpath= is set, 13 and 14 are skipped by extension, and
  // 15 and 16 depend on the banner flag and zdcspath=.
  SequenceState state{*kind};
  for (const Stage& stage : kStages) {
    if (!stage.runs_when(run, state)) continue;
    // The first failure with a branch stops the loop, so later stages, the banner and the
    // duplicate check among them, never run for a rejected upload.
    if (stage.run(run, state) == StageResult::kFailed && stage.fail_branch) {
      RejectUpload(run, *stage.fail_branch);
      return;
    }
  }
  PassUpload(run);
}

}  // namespace sift
