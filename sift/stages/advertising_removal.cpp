/*
 * Deletes advertising members from an uploaded archive in two passes that share one Remover. The
 * first pass matches the CRC-32s of the unpacked copies against the crcpath= list. The second
 * looks up each lstpath= entry in the work directory. Around each archiver call the Remover swaps
 * in the type's delete step code and then puts back the list's step code, so a failing delete is
 * reported under the delete step. Its count of delete commands becomes the stage's result.
 */
#include "sift/stages/advertising_removal.h"

#include <string>
#include <vector>

#include "dosservices/control_characters.h"
#include "dosservices/files.h"
#include "dosservices/find.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/archiver_commands.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"
#include "sift/text/advertising_lists.h"
#include "sift/text/text_lines.h"

namespace sift {

using archives::ArchiveKind;

namespace {

constexpr int kFindWithHidden = 14;
constexpr std::uint64_t kMaxCrcMemberSize = 50'000;

// The delete step of the upload's type and its row texts.
struct DeleteCommand {
  ArchiveKind kind = ArchiveKind::kArj;
  int step = 0;
  std::string_view being_removed;
  std::string_view removed;
};

// Any type that is neither ZIP nor LZH is given the ARJ delete step and texts.
DeleteCommand DeleteCommandFor(const UploadRun& run) {
  const ArchiveKind kind = run.outcome.archive;
  if (kind == ArchiveKind::kZip) {
    return {kind, step::kDeleteMemberZip, " being removed...     ", " removed.             "};
  }
  if (kind == ArchiveKind::kLzh) {
    return {kind, step::kDeleteMemberLzh, " being removed... ", " removed.           "};
  }
  return {kind, step::kDeleteMemberArj, " being removed... ", " removed.            "};
}

// ReadList: the lines of a list file; a missing file or one of more than 5000 lines ends the run.
std::vector<std::string> ReadList(std::string_view path) {
  std::vector<std::string> lines = ReadTextLines(path);
  // The whole file is read before the check. The abort takes the step code the caller has already
  // set, which is the CRC or the name pass.
  if (lines.size() > kMaxAdvertisingListLines) AbortRun(kSubscriptOutOfRange);
  return lines;
}

class Remover {
 public:
  explicit Remover(UploadRun& run) : run_(run), command_(DeleteCommandFor(run)) {}

  void Remove(const std::string& member) {
    // The count rises before the archiver runs, so it counts commands issued, not members known to
    // be gone.
    ++count_;
    // Saved so the list pass carries on under its own step code once this delete is done.
    const int list_step = run_.step_code;
    run_.step_code = command_.step;
    // The member name is the uploader's: nothing in it may act on a terminal.
    const std::string shown = dos::BlankControlCharacters(member);
    run_.screen.ShowStageNote(kAdvertisingRow, shown + std::string(command_.being_removed));
    const ArchiverCall call = ArchiverCommand(
        run_.config, command_.kind, ArchiveOperation::kDeleteMember, run_.upload.path, member);
    RunToolInWindow(run_, call.path, call.arguments);
    run_.screen.ShowStageNote(kAdvertisingRow, shown + std::string(command_.removed));
    run_.step_code = list_step;
  }

  int count() const { return count_; }

 private:
  UploadRun& run_;
  DeleteCommand command_;
  int count_ = 0;
};

void RemoveByCrc(UploadRun& run, Remover& remover) {
  run.step_code = step::kAdvertisingByCrc;
  std::vector<std::string> listed;
  for (const std::string& line : ReadList(run.config.crcpath)) {
    std::string crc = ParseCrcListLine(line).crc;
    if (!crc.empty()) listed.push_back(std::move(crc));  // a blank entry matches no member
  }
  // Without an entry no member can match: their CRCs are not worth reading them for.
  if (listed.empty()) return;
  const std::string dir = run.places.work_dir + "\\";
  dos::FindBuffer found;
  // Each unpacked copy stands for a member. Only copies of 1 to 49,999 bytes are read, because the
  // bound is exclusive.
  for (int err = dos::FindFirst(found, dir + "*.*", kFindWithHidden); err == 0;
       err = dos::FindNext(found)) {
    const std::uint64_t size = dos::FoundSize(found);
    if (size == 0 || size >= kMaxCrcMemberSize) continue;
    const std::string name = dos::FoundName(found);
    // The delete command reads blanks as separators and "*" and "?" as wildcards: a member
    // named with them would take other members along.
    if (name.find_first_of(" *?") != std::string::npos) continue;
    const dos::FileCrcResult crc = dos::FileCrc32(dir + name);
    // A copy whose CRC cannot be computed is skipped rather than ending the run.
    if (crc.error != 0) continue;
    const std::string hex = CrcHexText(crc.crc);
    for (const std::string& entry : listed) {
      // Matching is exact string equality between CrcHexText and the parsed list entry.
      if (entry == hex) {
        remover.Remove(name);
        // One delete per member, even when the list repeats its CRC.
        break;
      }
    }
  }
}

void RemoveByName(UploadRun& run, Remover& remover) {
  run.step_code = step::kAdvertisingByName;
  const std::vector<std::string> lines = ReadList(run.config.lstpath);
  run.screen.ShowStageNote(kAdvertisingRow, "Searching by file NAME...             ");
  // An entry that passes the path check and finds at least one file goes to the archiver as
  // written. A wildcard entry such as *.TXT is therefore one delete command however many members
  // it matches.
  for (const std::string& line : lines) {
    const std::string entry = NameListEntry(line);
    if (!NameEntryStaysInWorkDirectory(entry)) continue;
    dos::FindBuffer found;
    if (dos::FindFirst(found, run.places.work_dir + "\\" + entry, kFindWithHidden) == 0) {
      remover.Remove(entry);
    }
  }
}

}  // namespace

bool NameEntryStaysInWorkDirectory(std::string_view entry) {
  // Rejects an empty entry, any drive or directory separator, and the bare "." and "..". For
  // example, "..\X" fails on the backslash, while "*.TXT" passes.
  return !entry.empty() && entry.find_first_of("\\/:") == std::string_view::npos && entry != "." &&
         entry != "..";
}

int RemoveAdvertising(UploadRun& run) {
  // Non-archives return before any step code or screen output is set.
  if (run.outcome.archive == ArchiveKind::kNone) return 0;
  run.step_code = step::kAdvertising;
  CallerScreen& screen = run.screen;
  screen.ShowStageStart(kAdvertisingRow, "Deleting any BBS advertising :");
  screen.ShowStageNote(kAdvertisingRow, "Searching by file CRC-32...           ");
  Remover remover(run);
  // An empty list path skips that pass. The CRC pass always runs before the name pass.
  if (!run.config.crcpath.empty()) RemoveByCrc(run, remover);
  if (!run.config.lstpath.empty()) RemoveByName(run, remover);
  if (remover.count() > 0) {
    // Three deletes show "3 file(s) removed from archive." followed by blanks.
    screen.ShowStagePass(kAdvertisingRow,
                         std::to_string(remover.count()) + " file(s) removed from archive.      ");
  } else {
    screen.ShowStagePass(kAdvertisingRow, "No BBS advertising was found.         ");
  }
  return remover.count();
}

}  // namespace sift
