// svalid: checks a configuration file of sift and writes one verdict line per key to
// SVALID.RPT in the current directory.
//
//   configuration line        report line (columns from 1)
//   faildir=D:\SIFT\FAIL      "faildir=D:\SIFT\FAIL" to column 49, " OK!" from column 50
//   msgdir=D:\SIFT\MSGS\      "msgdir=D:\SIFT\MSGS\" to column 50, "Invalid path or file!" at 51
//   (no scanparms= line)      "scanparms= " to column 50, "Needs a value!" at 51
// A key and value longer than the verdict's column allows put the verdict on the next line.
// The last line sums up: "34 keys checked: all OK." or "34 keys checked: 3 problems."; it is
// also what svalid shows on standard output.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sift/config/config_keys.h"

namespace tools {

enum class KeyCheck {
  kValue,      // only needs a value
  kDirectory,  // names a directory (the key ends in "dir=")
  kFile,       // names a file (the key ends in "path=")
};

// The keys in report order: the configuration's one key table, in the order of the report.
inline constexpr const auto& kSvalidKeys = sift::kValidatorKeyOrder;

// The report file, in the current directory.
inline constexpr std::string_view kSvalidReport = "SVALID.RPT";

// sift stops on a configuration file longer than this; svalid says so in its report.
inline constexpr std::size_t kConfigMaxLines = 200;

enum class Verdict { kOk, kNeedsValue, kInvalidPath };

// CheckKindOf: the check a key gets, from the end of its name.
KeyCheck CheckKindOf(std::string_view key);

// FindKeyValue: the value of the last line that starts with the key (the line compared in lower
// case), upper-cased except for bbsname=, without leading and trailing spaces; "" when none.
std::string FindKeyValue(const std::vector<std::string>& lines, std::string_view key);

// JudgeKey: the verdict for a key's value; NONE is never tested for existence, nor
// commentpath=SIFTER (the pass banner).
Verdict JudgeKey(std::string_view key, std::string_view value);

// ReportLine: the report text for one key, with its CR LF line end(s).
std::string ReportLine(std::string_view key, std::string_view value, Verdict verdict);

// SummaryLine: the report's last line, without its line end, for `keys` keys checked and
// `problems` lines that are not OK (a file too long for sift counts as one).
std::string SummaryLine(std::size_t keys, std::size_t problems);

// BuildReport: the whole report for the lines of a configuration file, the summary last.
std::string BuildReport(const std::vector<std::string>& lines);

struct SvalidOutcome {
  int exit_code = 0;
  std::string message;  // one line for standard error; empty when the report was written
  std::string summary;  // the report's last line, for standard output
};

// RunSvalid: checks the configuration file named by the command tail and writes SVALID.RPT; a
// missing, unnamed or unreadable file gets a report that says so. Exit code 1 only when the
// report cannot be written.
SvalidOutcome RunSvalid(std::string_view command_tail);

}  // namespace tools
