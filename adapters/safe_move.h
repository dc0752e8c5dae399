// Moving what a tool extracted into the target directory, safely and without losing a member.
//
// Only regular files are moved; symbolic links, devices, fifos and sockets stay behind and go
// with the staging directory. Every file lands directly in the target under the last component
// of its name (also after a "\", which DOS reads as a separator), the way "extract without
// paths" works, so no name can climb out of the target.
//
// Nothing in the target is ever replaced or written through, and no member is lost: a file
// whose name is already taken in the target, in any letter case (by an earlier member of the
// same archive, by another archive, or by what was there before: a file, a directory or a
// symbolic link), gets a distinct name in the DOS manner (DistinctName below): EVIL.COM becomes
// EVIL~1.COM, then EVIL~2.COM, ... So the virus scan that follows sees every byte of every
// member. The move itself never replaces (renameat2 RENAME_NOREPLACE): a name taken meanwhile
// by another program moves the file on to the next distinct name.
//
// A file that has further hard links is copied instead of moved, so the target never shares
// data with a file elsewhere. Dates are kept; execute and set-id bits are dropped; the DOS
// read-only state (no owner write) is kept.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace adapters {

struct MoveResult {
  int moved = 0;    // files now in the target
  int renamed = 0;  // of these, files placed under a distinct name (their own was taken)
  int failed = 0;   // files that could not be placed
};

// DistinctName: a name for `name` that is not in `taken` (lower-case ASCII names): the
// extension (from the last dot, not a leading one) is kept, and the base name is cut so that
// base + "~<n>" fits 8 characters (a base of at least one character is kept), with the lowest
// n from 1 up that is free: EVIL.COM -> EVIL~1.COM, LONGFILENAME.TXT -> LONGFI~1.TXT,
// README -> README~1; with n of two digits LONGFI~9.TXT is followed by LONGF~10.TXT. The search
// starts at `first` (a caller that placed many files of one name need not count from 1 each
// time); the n chosen goes to *used.
std::string DistinctName(std::string_view name, const std::set<std::string>& taken, int first = 1,
                         int* used = nullptr);

struct MoveOptions {
  // The tool kept earlier members of a name as "NAME~" and "NAME~<n>" backups (Info-ZIP
  // unzip -B): such a file (when NAME itself was extracted too) is the member NAME, and the
  // members of one name are placed in the order the tool met them: NAME~, NAME~1, ..., NAME.
  bool tool_backups = false;
};

// MoveExtractedFiles: moves the regular files found anywhere below each of `extracted` (in
// that order; within one directory in sorted order) into `target`; `scratch` (on the
// target's file system, outside `extracted`) holds copies while they are made.
MoveResult MoveExtractedFiles(const std::vector<std::filesystem::path>& extracted,
                              const std::filesystem::path& scratch,
                              const std::filesystem::path& target, const MoveOptions& options = {});

// The same for one directory of extracted files.
MoveResult MoveExtractedFiles(const std::filesystem::path& extracted,
                              const std::filesystem::path& scratch,
                              const std::filesystem::path& target, const MoveOptions& options = {});

}  // namespace adapters
