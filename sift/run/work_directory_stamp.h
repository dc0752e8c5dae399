// The stamp file of a work directory (kWorkDirStamp): which run owns the directory, so that a
// second run that meets it in use can name the owner to the sysop.
//
//   The work directory of sift for one upload; removed at the end of the run.
//   Process: 1234
//   Host: bbs1
//   Started: 12-16-2026 19:40:02
//   Upload: GAME.ZIP
//
// CR LF line ends. Control characters in a value are written and read as blanks: the upload's
// name comes from outside the sysop's control and is shown on the console and the caller's line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sift {

struct WorkDirOwner {
  std::string process;
  std::string host;
  std::string started;  // MM-DD-YYYY HH:MM:SS
  std::string upload;
};

// WorkDirStampText: the stamp's whole text for an owner.
std::string WorkDirStampText(const WorkDirOwner& owner);

// WorkDirOwnerFromStamp: the owner a stamp's text names; nothing when it names none (no process
// line: a stamp of an older version, or not a stamp at all).
std::optional<WorkDirOwner> WorkDirOwnerFromStamp(std::string_view text);

// OwnerText: "by process 1234 on bbs1 since 12-16-2026 19:40:02 for GAME.ZIP" (a part the stamp
// lacks left out), or, for no owner, "by another run".
std::string OwnerText(const std::optional<WorkDirOwner>& owner);

}  // namespace sift
