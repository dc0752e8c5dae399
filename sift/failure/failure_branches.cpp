/*
 * Holds the nine failure branches as one constant table indexed by FailBranch, with a compile-time
 * check that each row sits at its branch's index. BranchRow hands a caller its branch's row.
 * ExpandBranchText fills the row's {field} placeholders from the run's values, and
 * DuplicateVerdictText turns the duplicate checker's exit code into the verdict text. The
 * duplicate and unaccepted rows leave status_row at 0 and set no warning, so they show neither,
 * and only the age row limits its comment step to ZIP and ARJ archives.
 */
#include "sift/failure/failure_branches.h"

#include <cstddef>

#include "sift/run/step_codes.h"

namespace sift {
namespace {

// Warning of the six branches from age to TD0.
constexpr std::string_view kMovedOffline =
    "THIS FILE WILL BE MOVED OFFLINE FOR EXAMINATION BY THE SYSOP";
// Virus-only warning; the virus row's two T steps post both of its templates in turn.
constexpr std::string_view kDoNotRun =
    "  DO NOT UPLOAD THIS FILE ELSEWHERE! - DO NOT RUN THIS FILE! ";
// Shared log phrase of the embedded-CRC, GIF and CRC rows.
constexpr std::string_view kIntegrityPhrase = " failed integrity checking";

// clang-format off
constexpr std::array<FailBranchRow, 9> kTable = {{
    {.branch = FailBranch::kAge, .step_code = step::kAgeRejection, .steps = "MSWRFAPLVT",
     .status_row = 13, .status_column = 38,
     .status_text = "{bell} OLDER THAN ALLOWED!  New: {date}",
     .warning_column = 10, .warning_text = kMovedOffline,
     .fail_reason = "Old - Newest file is {date}", .failed_test = "DATE checking",
     .log_phrase = " failed DATE checking", .templates = {"OldDate.Msg", ""},
     .comment_only_zip_arj = true},
    {.branch = FailBranch::kEmbeddedCrc, .step_code = step::kEmbeddedZip, .steps = "MSRFATWPLV",
     .status_row = 14, .status_column = 38,
     .status_text = "{bell} ARCHIVE FILE FAILED CRC CHECKING!  ",
     .warning_column = 9, .warning_text = kMovedOffline,
     .fail_reason = "Recursed archive failed CRC/AV check!", .failed_test = "CRC checking",
     .log_phrase = kIntegrityPhrase, .templates = {"ImbedCRC.Msg", ""}},
    {.branch = FailBranch::kGif, .step_code = step::kGifRejection, .steps = "MSRTWPLV",
     .status_row = 12, .status_column = 39,
     .status_text = "{name}{bell} FAILED GIF TESTING!    ",
     .warning_column = 9, .warning_text = kMovedOffline,
     .fail_reason = ".GIF file failed PIXSPEC testing!", .failed_test = "",
     .log_phrase = kIntegrityPhrase, .templates = {"GifFail.Msg", ""}},
    {.branch = FailBranch::kCrc, .step_code = step::kCrcRejection, .steps = "MSRFATWPLV",
     .status_row = 12, .status_column = 39,
     .status_text = "{name}{bell} FAILED CRC CHECKING!   ",
     .warning_column = 9, .warning_text = kMovedOffline,
     .fail_reason = "Archive failed CRC or AV checking!", .failed_test = "CRC checking",
     .log_phrase = kIntegrityPhrase, .templates = {"FileCRC.Msg", ""}},
    {.branch = FailBranch::kTrashcan, .step_code = step::kTrashcanRejection, .steps = "MSRFAWPLVT",
     .status_row = 12, .status_column = 39,
     .status_text = "{bell}\"{entry}\" FILES NOT ACCEPTED! ",
     .warning_column = 9, .warning_text = kMovedOffline,
     .fail_reason = "\"{entry}\" FILES NOT ACCEPTED! ", .failed_test = "TRASHCAN rejection",
     .log_phrase = " failed trashcan checking", .templates = {"Trashcan.Msg", ""}},
    {.branch = FailBranch::kTd0, .step_code = step::kDiskImageRejection, .steps = "MSWREPLVT",
     .status_row = 15, .status_column = 39,
     .status_text = "{name}{bell} FAILED TD0 CHECKING!          ",
     .warning_column = 9, .warning_text = kMovedOffline,
     .fail_reason = ".TD0 failed TDCHECK testing!", .failed_test = "",
     .log_phrase = " failed TD0 checking", .templates = {"BadTD0.Msg", ""}},
    {.branch = FailBranch::kVirus, .step_code = step::kVirusRejection, .steps = "BMSWGPRFALVTT",
     .status_row = 15, .status_column = 39,
     .status_text = "{name}{bell} VIRUS DETECTED!!!          ",
     .warning_column = 9, .warning_text = kDoNotRun,
     .fail_reason = "FILE DELETED!  VIRUS DETECTED!", .failed_test = "VIRUS DETECTED!",
     .log_phrase = " failed VIRUS checking!", .templates = {"UsrVirus.Msg", "SysVirus.Msg"}},
    {.branch = FailBranch::kDuplicate, .step_code = step::kDuplicateRejection, .steps = "RFLVT",
     .fail_reason = "{zdcs}", .failed_test = "ZDCS checking",
     .log_phrase = " : {reason}", .templates = {"dupes.Msg", ""}},
    {.branch = FailBranch::kUnaccepted, .step_code = step::kUnacceptedFormat, .steps = "URPLVDT",
     .fail_reason = "Unaccepted file format rejected!", .failed_test = "",
     .log_phrase = " is unaccepted format", .templates = {"UnAccept.Msg", ""}},
}};
// clang-format on

// The table is indexed by the branch; a row out of place would run another branch's steps.
constexpr bool TableInBranchOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<std::size_t>(kTable[i].branch) != i) return false;
  }
  return true;
}
// Evaluated at compile time, so a misplaced row stops the build.
static_assert(TableInBranchOrder());

}  // namespace

const std::array<FailBranchRow, 9>& FailBranchTable() {
  return kTable;
}

const FailBranchRow& BranchRow(FailBranch branch) {
  // at() throws std::out_of_range for a value beyond the nine rows, which RuntimeErrorForException
  // maps to 9.
  return kTable.at(static_cast<std::size_t>(branch));
}

std::string ExpandBranchText(std::string_view text, const BranchTextFields& fields) {
  std::string out;
  out.reserve(text.size() + fields.name.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('{', at);
    // Without a "{" or a later "}" the scan stops, and the rest is appended untouched below.
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    out += text.substr(at, open - at);
    // The field is everything between the braces; in "{a{name}" that is "a{name", which matches
    // nothing.
    const std::string_view field = text.substr(open + 1, close - open - 1);
    if (field == "name") {
      out += fields.name;
    } else if (field == "bell") {
      out += fields.bell;
    } else if (field == "date") {
      out += fields.date;
    } else if (field == "entry") {
      out += fields.entry;
    } else if (field == "zdcs") {
      out += fields.zdcs;
    } else if (field == "reason") {
      out += fields.reason;
    } else {
      // An unknown field stays as written, braces included.
      out += text.substr(open, close - open + 1);
    }
    // Scanning resumes after the "}", so an inserted value is never expanded; "{bell} New: {date}"
    // with date "01-02-1995" gives the bell character, " New: " and "01-02-1995".
    at = close + 1;
  }
  out += text.substr(at);
  return out;
}

std::string_view DuplicateVerdictText(int exit_code) {
  // Only 2 is partial; 0 and every other code read as a 100% duplicate.
  return exit_code == 2 ? "ZDCS - Partial duplicate" : "ZDCS - 100% duplicate";
}

}  // namespace sift
