// The failure branches as one table: what each shows, writes and posts, and the order of its
// steps.
//
// Steps, one letter each, run left to right:
//   B  the bell twice                      M  blinking red markers at columns 4 and 6 of the row
//   S  the status text at the row          W  the warning on row 22
//   R  the fail reason into the description (MarkDescription)
//   F  the word FAILED and the failed test's name (for the message macros)
//   A  the archive comment replaced        P  PCBFail.Txt in the BBS directory
//   L  the caller-log line                 V  the upload moved to the fail directory
//   T  the next template posted            G  VIRUS.LOG appended
//   E  the work directory emptied          U  the "not accepted" text on a cleared screen
//   D  cursor to row 24 and a pause of one second
//
// Texts may hold these fields, filled in from the run: {name} the upload name, {bell} the
// caller's bell, {date} the newest member's date, {entry} the matched trashcan entry, {zdcs}
// the duplicate checker's verdict, {reason} the fail reason.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sift/failure/reject_upload.h"

namespace sift {

struct FailBranchRow {
  FailBranch branch = FailBranch::kCrc;
  int step_code = 0;
  std::string_view steps = {};
  int status_row = 0;  // 0: the branch shows no status text
  int status_column = 0;
  std::string_view status_text = {};
  int warning_column = 0;
  std::string_view warning_text = {};
  std::string_view fail_reason = {};
  std::string_view failed_test = {};  // empty: the branch has no F step
  std::string_view log_phrase = {};   // after "      Sifter > " and the upload name
  std::array<std::string_view, 2> templates = {};
  bool comment_only_zip_arj = false;  // A only for a ZIP or ARJ archive
};

// FailBranchTable: the nine branches in the order of FailBranch.
const std::array<FailBranchRow, 9>& FailBranchTable();

// BranchRow: the table row of a branch.
const FailBranchRow& BranchRow(FailBranch branch);

// The values that fill a branch text's fields.
struct BranchTextFields {
  std::string_view name = {};
  char bell = '\x07';
  std::string_view date = {};
  std::string_view entry = {};
  std::string_view zdcs = {};
  std::string_view reason = {};
};

// ExpandBranchText: the text with its fields filled in; the values are inserted as they are,
// never read again for fields.
std::string ExpandBranchText(std::string_view text, const BranchTextFields& fields);

// DuplicateVerdictText: the duplicate checker's verdict as the branch texts name it, for its
// exit code ("ZDCS - Partial duplicate" for 2, "ZDCS - 100% duplicate" otherwise).
std::string_view DuplicateVerdictText(int exit_code);

}  // namespace sift
