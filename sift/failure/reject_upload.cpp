#include "sift/failure/reject_upload.h"

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

#include "dosservices/control_characters.h"
#include "dosservices/delay.h"
#include "sift/archive/archive_comment.h"
#include "sift/failure/board_reports.h"
#include "sift/failure/fail_directory.h"
#include "sift/failure/failure_branches.h"
#include "sift/failure/mark_description.h"
#include "sift/messages/post_template_message.h"
#include "sift/run/caller_log.h"
#include "sift/run/fail_file.h"
#include "sift/run/run_tool.h"
#include "sift/run/upload_run.h"
#include "sift/run/work_directory.h"
#include "sift/screen/ansi.h"
#include "sift/screen/status_frame.h"

namespace sift {

using archives::ArchiveKind;
namespace {

constexpr std::string_view kCallerLogPrefix = "      Sifter > ";
constexpr std::string_view kFailed = "FAILED";
constexpr std::string_view kBrightReset = "\x1b[1;0m";

void ShowMarkers(UploadRun& run, int row) {
  const Colours& colours = run.screen.colours();
  for (const int column : {kResultMarkerColumn, kActivityMarkerColumn}) {
    run.screen.SendToCaller(CursorTo(row, column) + colours.blinking_red + kSmallSquare);
  }
  run.screen.SendToCaller(colours.reset);
}

void ShowUnaccepted(UploadRun& run) {
  const Colours& colours = run.screen.colours();
  run.screen.SendToCaller(
      std::string(kClearScreen) + std::string(kCursorHome) + colours.bright_red + run.caller.bell +
      "This file format is not accepted on this board..." + std::string(kLineEnd));
  run.screen.SendToCaller(colours.bright_red + "File moved offline for evaluation by the SysOp." +
                          std::string(kLineEnd));
  run.screen.SendToCaller(colours.yellow + "Please upload files compressed with PKZIP (.ZIP)." +
                          std::string(kBrightReset) + std::string(kLineEnd));
}

void PauseAtBottom(UploadRun& run) {
  run.screen.LocalMoveCursor(24, 1);
  run.screen.SendToCaller(CursorTo(24, 1));
  dos::DelaySeconds(1);
}

void EmptyWorkDirectory(UploadRun& run) {
  if (!run.places.work_dir_lock.locked()) return;  // only a directory this run made
  RunTool(run, run.config.delfpath, " " + run.places.work_dir + "\\*.*");
}

}  // namespace

std::string_view RefusalName(FailBranch branch) {
  switch (branch) {
    case FailBranch::kAge:
      return "the DATE checking test";
    case FailBranch::kEmbeddedCrc:
      return "the embedded archives' CRC checking test";
    case FailBranch::kGif:
      return "the GIF test";
    case FailBranch::kCrc:
      return "the CRC checking test";
    case FailBranch::kTrashcan:
      return "the TRASHCAN test";
    case FailBranch::kTd0:
      return "the TD0 test";
    case FailBranch::kVirus:
      return "the VIRUS test";
    case FailBranch::kDuplicate:
      return "the duplicate check";
    case FailBranch::kUnaccepted:
      return "an unaccepted format";
  }
  return "a test";
}

// The failed test's name (@SFAILREASON@) for the branches whose row names none.
std::string_view FailedTestName(FailBranch branch) {
  switch (branch) {
    case FailBranch::kGif:
      return "GIF testing";
    case FailBranch::kTd0:
      return "TD0 checking";
    case FailBranch::kUnaccepted:
      return "Unaccepted file format";
    default:
      return BranchRow(branch).failed_test;
  }
}

void RejectUpload(UploadRun& run, FailBranch branch) {
  const FailBranchRow& row = BranchRow(branch);
  run.outcome.refusal = RefusalName(branch);
  // A refusal's texts never say "passed", whether or not the branch has its own F step.
  run.outcome.pass_fail = kFailed;
  if (run.outcome.failed_test.empty()) {
    run.outcome.failed_test = row.failed_test.empty() ? FailedTestName(branch) : row.failed_test;
  }
  const Colours& colours = run.screen.colours();
  const std::string duplicate_verdict(DuplicateVerdictText(run.outcome.duplicate_result));

  // The board's files get the names as they are; the screens get them with control characters
  // blanked, since the uploader chose the file name.
  BranchTextFields fields{.name = run.upload.name,
                          .bell = run.caller.bell,
                          .date = run.outcome.newest_date,
                          .entry = run.outcome.trashcan_entry,
                          .zdcs = duplicate_verdict};
  const std::string reason = ExpandBranchText(row.fail_reason, fields);
  const std::string screen_name = dos::BlankControlCharacters(run.upload.name);
  const std::string screen_entry = dos::BlankControlCharacters(run.outcome.trashcan_entry);
  BranchTextFields screen_fields = fields;
  screen_fields.name = screen_name;
  screen_fields.entry = screen_entry;

  // The fail file and the move come first: whatever fails later in the branch (a full message
  // base, a read-only log), the board can no longer post the upload.
  std::string steps;
  for (const char first : {'P', 'V'}) {
    if (row.steps.find(first) != std::string_view::npos) steps += first;
  }
  for (const char letter : row.steps) {
    if (letter != 'P' && letter != 'V') steps += letter;
  }
  std::exception_ptr first_error;
  int first_error_step = 0;
  std::size_t next_template = 0;
  for (const char letter : steps) {
    run.step_code = row.step_code;
    // After the fail file and the move, one step's fault does not cost the sysop the others'
    // records; the first fault is reported once the branch is through.
    try {
      switch (letter) {
        case 'B':
          run.screen.SendToCaller(std::string(2, run.caller.bell));
          break;
        case 'M':
          ShowMarkers(run, row.status_row);
          break;
        case 'S':
          run.screen.SendToCaller(CursorTo(row.status_row, row.status_column) + colours.bright_red +
                                  ExpandBranchText(row.status_text, screen_fields));
          break;
        case 'W':
          run.screen.SendToCaller(CursorTo(kBottomRow, row.warning_column) + colours.bright_red +
                                  std::string(row.warning_text));
          break;
        case 'R':
          run.outcome.fail_reason = reason;
          MarkDescription(run);
          break;
        case 'F':
          run.outcome.pass_fail = kFailed;
          run.outcome.failed_test = row.failed_test;
          break;
        case 'A':
          if (!row.comment_only_zip_arj || run.outcome.archive == ArchiveKind::kZip ||
              run.outcome.archive == ArchiveKind::kArj) {
            ReplaceArchiveComment(run);
          }
          break;
        case 'P':
          WriteFailFile(run);
          break;
        case 'L':
          fields.reason = run.outcome.fail_reason;
          AppendCallerLog(run, std::string(kCallerLogPrefix) + run.upload.name +
                                   ExpandBranchText(row.log_phrase, fields));
          break;
        case 'V':
          MoveToFailDirectory(run);
          break;
        case 'T':
          run.outcome.template_name = row.templates.at(next_template++);
          PostTemplateMessage(run, run.outcome.template_name);
          break;
        case 'G':
          AppendVirusLog(run);
          break;
        case 'E':
          EmptyWorkDirectory(run);
          break;
        case 'U':
          ShowUnaccepted(run);
          break;
        case 'D':
          PauseAtBottom(run);
          break;
        default:
          break;
      }
    } catch (...) {
      if (letter == 'P') throw;
      if (!first_error) {
        first_error = std::current_exception();
        first_error_step = run.step_code;
      }
    }
  }
  run.step_code = row.step_code;
  // A branch that writes no fail file of its own (the duplicate refusal) leaves none once the
  // upload is out of its place; while it is still there, the one from the start keeps guarding.
  if (row.steps.find('P') == std::string_view::npos && !run.upload.moved_to.empty()) {
    RemoveFailFile(run);
  }
  if (first_error) {
    run.step_code = first_error_step;
    std::rethrow_exception(first_error);
  }
}

}  // namespace sift
