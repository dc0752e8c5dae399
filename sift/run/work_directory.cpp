#include "sift/run/work_directory.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dosservices/clock.h"
#include "dosservices/directory_info.h"
#include "dosservices/directory_lock.h"
#include "dosservices/dosfile.h"
#include "dosservices/dospath.h"
#include "dosservices/files.h"
#include "dosservices/find.h"
#include "dosservices/parsefsp.h"
#include "dosservices/path_within.h"
#include "dosservices/process.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/run_tool.h"
#include "sift/run/upload_run.h"
#include "sift/run/work_directory_stamp.h"
#include "sift/text/date_time_text.h"

namespace sift {

namespace {

namespace fs = std::filesystem;

static_assert(kWorkDirStamp == dos::kStampName,
              "the stamp must stay out of every directory search");

constexpr int kPrepareAttempts = 5;

std::string StampPath(const UploadRun& run) {
  std::string path = run.places.work_dir;
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  return path + std::string(kWorkDirStamp);
}

// The directory of the upload: the drive and directory of the upload argument, else the current
// directory.
std::string UploadDirectory(const UploadRun& run) {
  const dos::FileSpecParts parts = dos::PARSEFSP(run.upload.path);
  std::string dir = parts.drive.empty() ? "" : parts.drive + ":";
  dir += parts.directory.empty() ? "." : parts.directory;
  if (dir.back() == ':') dir += '.';
  return dir;
}

// The places a work directory must never be nor hold, looked up once per run.
const std::vector<RunPlaces::KeptPlace>& KeptPlaces(UploadRun& run) {
  std::vector<RunPlaces::KeptPlace>& kept = run.places.kept_places;
  if (!kept.empty()) return kept;
  const std::pair<std::string, std::optional<fs::path>> places[] = {
      {"the current directory", dos::CanonicalHostPath(".")},
      {"the home directory", dos::CanonicalHostPath(run.places.home_dir)},
      {"the BBS directory", dos::CanonicalHostPath(run.places.bbs_dir)},
      {"the upload's directory", dos::CanonicalHostPath(UploadDirectory(run))},
  };
  for (const auto& [what, host] : places) {
    if (host && !host->empty()) kept.push_back({what, *host});
  }
  kept.push_back({"the host root", fs::path("/")});
  for (const fs::path& root : dos::CanonicalDriveRoots()) kept.push_back({"a drive root", root});
  return kept;
}

// Why a directory at `work` must be left alone because of what it holds; empty when it may go.
std::string HeldPlace(UploadRun& run, const fs::path& work) {
  for (const RunPlaces::KeptPlace& place : KeptPlaces(run)) {
    if (dos::IsWithin(place.host, work)) {
      return place.host == work ? "it is " + place.what : "it holds " + place.what;
    }
  }
  return {};
}

std::string RefusalLine(const UploadRun& run, const std::string& reason) {
  return "Work directory refused: " + run.places.work_dir + " (" + reason + ")";
}

[[noreturn]] void Refuse(UploadRun& run, const std::string& reason) {
  run.report_detail = RefusalLine(run, reason);
  AbortRun(kStageJump);
}

// The directory is another live run's: nothing in it is touched, its stamp only read to name the
// owner.
[[noreturn]] void RefuseInUse(UploadRun& run) {
  const dos::ReadFileResult stamp =
      dos::ReadWholeFile(StampPath(run), dos::DosFile::Kind::kRegularOnly);
  const std::optional<WorkDirOwner> owner =
      stamp.error == 0 ? WorkDirOwnerFromStamp(stamp.bytes) : std::nullopt;
  run.report_detail =
      "Work directory in use: " + run.places.work_dir + " (" + OwnerText(owner) + ")";
  AbortRun(kStageJump);
}

// The places that are never emptied, whoever made them: the board's own directories and what
// holds them, anything that is not a directory, a directory with files that sift did not make.
void RefuseWhatMustStay(UploadRun& run, const dos::DirectoryInfo& found) {
  if (found.error != 0) Refuse(run, "its parent directory is missing");
  if (std::string held = HeldPlace(run, found.host); !held.empty()) Refuse(run, held);
  if (found.kind == dos::EntryKind::kOther) Refuse(run, "it is not a directory");
  if (found.kind == dos::EntryKind::kDirectory && !found.holds_stamp && !found.empty) {
    Refuse(run, "it holds files that sift did not make");
  }
}

// This run, as its stamp names it.
WorkDirOwner ThisRun(const UploadRun& run) {
  const dos::DateTime now = dos::LocalNow();
  return {std::to_string(dos::CurrentProcessId()), dos::HostName(),
          DateText(now) + " " + TimeText(now), run.upload.name};
}

}  // namespace

void PrepareWorkDirectory(UploadRun& run) {
  const std::optional<std::string> sifter = dos::GetEnv("SIFTER");
  run.places.work_dir = sifter && !sifter->empty() ? *sifter : std::string(kDefaultWorkDir);
  const std::string stamp = WorkDirStampText(ThisRun(run));

  // Another run may make, use or clear the directory between two looks at it: what changed is
  // looked at again, a few times at most.
  for (int attempt = 1; attempt <= kPrepareAttempts; ++attempt) {
    const dos::DirectoryInfo found = dos::InspectDirectory(run.places.work_dir, kWorkDirStamp);
    RefuseWhatMustStay(run, found);
    if (found.kind == dos::EntryKind::kDirectory) {
      dos::DirectoryLock leftover = dos::DirectoryLock::Take(run.places.work_dir);
      if (leftover.outcome() == dos::LockOutcome::kInUse) RefuseInUse(run);
      if (leftover.outcome() == dos::LockOutcome::kFailed) Refuse(run, "it cannot be removed");
      if (leftover.outcome() != dos::LockOutcome::kLocked) continue;  // gone or replaced
      // Cleared only under its lock, and only while it is still what was looked at: a leftover
      // of an interrupted run, or empty. Its contents go in-process, never by a shell.
      const dos::DirectoryInfo locked = dos::InspectDirectory(run.places.work_dir, kWorkDirStamp);
      if (locked.kind != dos::EntryKind::kDirectory || locked.identity != leftover.identity()) {
        continue;
      }
      RefuseWhatMustStay(run, locked);
      if (dos::RemoveTree(run.places.work_dir) != 0) Refuse(run, "it cannot be removed");
    }
    dos::DirectoryLock made = dos::DirectoryLock::Make(run.places.work_dir, kWorkDirStamp, stamp);
    if (made.outcome() == dos::LockOutcome::kLocked) {
      run.places.work_dir_lock = std::move(made);
      return;
    }
    if (made.outcome() != dos::LockOutcome::kTaken) Refuse(run, "it cannot be created");
  }
  Refuse(run, "it cannot be created");
}

bool WipeWorkDirectory(UploadRun& run) {
  if (!run.places.work_dir_lock.locked()) return true;  // nothing of this run's to remove
  // Checked again after the delete program, which may run for a while: only the directory this
  // run made is ever removed.
  for (int check = 1; check <= 2; ++check) {
    const dos::DirectoryInfo found = dos::InspectDirectory(run.places.work_dir, kWorkDirStamp);
    if (found.kind == dos::EntryKind::kMissing) return true;  // already gone
    std::string refusal = HeldPlace(run, found.host);
    if (found.kind != dos::EntryKind::kDirectory ||
        found.identity != run.places.work_dir_lock.identity()) {
      refusal = "it is no longer the directory sift made";
    }
    if (!refusal.empty()) {
      run.report_detail = RefusalLine(run, refusal);
      return false;
    }
    if (check == 1) {
      // The delete program only wipes the files; the directory goes below whatever it did, so a
      // wiper that cannot run (the runner or delfpath= missing) leaves nothing behind either.
      try {
        RunTool(run, run.config.delfpath, " " + run.places.work_dir + "\\*.*");
      } catch (const RunAbort&) {
      }
    }
  }
  // Removed while the lock is still held, so that no other run takes it for a leftover first.
  if (dos::RemoveTree(run.places.work_dir) == 0) {
    run.places.work_dir_lock.Release();
    return true;
  }
  // A directory that the delete program took away is as good as removed.
  return !dos::ResolvePath(run.places.work_dir).exists;
}

}  // namespace sift
