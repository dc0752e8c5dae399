#include "sift/run/work_directory.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/directory_info.h"
#include "dosservices/dosfile.h"
#include "dosservices/dospath.h"
#include "dosservices/drive_bounds.h"
#include "dosservices/files.h"
#include "dosservices/find.h"
#include "dosservices/parsefsp.h"
#include "dosservices/process.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/run_tool.h"
#include "sift/run/upload_run.h"

namespace sift {

namespace {

namespace fs = std::filesystem;

static_assert(kWorkDirStamp == dos::kStampName,
              "the stamp must stay out of every directory search");

constexpr std::string_view kStampText =
    "The work directory of sift for one upload; removed at the end of the run.\r\n";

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

// Why a directory at `work` must be left alone because of what it holds; empty when it may go.
std::string HeldPlace(const UploadRun& run, const fs::path& work) {
  struct Place {
    std::string what;
    std::optional<fs::path> host;
  };
  std::vector<Place> places = {
      {"the current directory", dos::CanonicalHostPath(".")},
      {"the home directory", dos::CanonicalHostPath(run.places.home_dir)},
      {"the BBS directory", dos::CanonicalHostPath(run.places.bbs_dir)},
      {"the upload's directory", dos::CanonicalHostPath(UploadDirectory(run))},
      {"the host root", fs::path("/")},
  };
  for (const fs::path& root : dos::CanonicalDriveRoots()) places.push_back({"a drive root", root});
  for (const Place& place : places) {
    if (!place.host || place.host->empty()) continue;
    if (dos::IsWithin(*place.host, work)) {
      return *place.host == work ? "it is " + place.what : "it holds " + place.what;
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

}  // namespace

void PrepareWorkDirectory(UploadRun& run) {
  const std::optional<std::string> sifter = dos::GetEnv("SIFTER");
  run.places.work_dir = sifter && !sifter->empty() ? *sifter : std::string(kDefaultWorkDir);

  const dos::DirectoryInfo found = dos::InspectDirectory(run.places.work_dir, kWorkDirStamp);
  if (found.error != 0) Refuse(run, "its parent directory is missing");
  if (std::string held = HeldPlace(run, found.host); !held.empty()) Refuse(run, held);
  if (found.kind == dos::EntryKind::kOther) Refuse(run, "it is not a directory");
  if (found.kind == dos::EntryKind::kDirectory) {
    if (!found.holds_stamp && !found.empty) Refuse(run, "it holds files that sift did not make");
    // A leftover of an interrupted run, or empty: its contents go in-process, never by a shell.
    if (dos::RemoveTree(run.places.work_dir) != 0) Refuse(run, "it cannot be removed");
  }
  if (dos::MakeDir(run.places.work_dir) != 0) Refuse(run, "it cannot be created");

  run.places.work_dir_hold = dos::DirectoryHold::Open(run.places.work_dir);
  if (!run.places.work_dir_hold.held()) Refuse(run, "it cannot be created");
  if (dos::WriteWholeFile(StampPath(run), kStampText) != 0) Refuse(run, "it cannot be marked");
}

bool WipeWorkDirectory(UploadRun& run) {
  if (!run.places.work_dir_hold.held()) return true;  // nothing of this run's to remove
  // Checked again after the delete program, which may run for a while: only the directory this
  // run made is ever removed.
  for (int check = 1; check <= 2; ++check) {
    const dos::DirectoryInfo found = dos::InspectDirectory(run.places.work_dir, kWorkDirStamp);
    if (found.kind == dos::EntryKind::kMissing) return true;  // already gone
    std::string refusal = HeldPlace(run, found.host);
    if (found.kind != dos::EntryKind::kDirectory ||
        found.identity != run.places.work_dir_hold.identity()) {
      refusal = "it is no longer the directory sift made";
    }
    if (!refusal.empty()) {
      run.report_detail = RefusalLine(run, refusal);
      return false;
    }
    if (check == 1) RunTool(run, run.config.delfpath, " " + run.places.work_dir + "\\*.*");
  }
  if (dos::RemoveTree(run.places.work_dir) == 0) {
    run.places.work_dir_hold = dos::DirectoryHold();
    return true;
  }
  // A directory that the delete program took away is as good as removed.
  return !dos::ResolvePath(run.places.work_dir).exists;
}

}  // namespace sift
