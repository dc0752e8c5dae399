#include "tools/svalid.h"

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/strlib.h"
#include "dosservices/text_lines.h"
#include "dosservices/trim.h"
#include "tools/directory_exists.h"

namespace tools {

namespace {

constexpr std::string_view kOk = " OK!";
constexpr std::string_view kNeedsValue = "Needs a value!";
constexpr std::string_view kInvalidPath = "Invalid path or file!";

// The text, then the verdict starting in its column; a text too long for that goes on a line
// of its own and the verdict follows on the next one, indented to the same column.
std::string PlaceVerdict(std::string text, std::size_t verdict_column, std::string_view verdict) {
  const std::size_t width = verdict_column - 1;
  if (text.size() > width) {
    text += "\r\n";
    text.append(width, ' ');
  } else {
    text.append(width - text.size(), ' ');
  }
  text += verdict;
  text += "\r\n";
  return text;
}

// LastLine: the last line of a report, without its CR LF.
std::string LastLine(std::string_view report) {
  if (report.ends_with("\r\n")) report.remove_suffix(2);
  const std::size_t previous_end = report.rfind("\r\n");
  return std::string(previous_end == std::string_view::npos ? report
                                                            : report.substr(previous_end + 2));
}

}  // namespace

KeyCheck CheckKindOf(std::string_view key) {
  if (key.ends_with("dir=")) return KeyCheck::kDirectory;
  if (key.ends_with("path=")) return KeyCheck::kFile;
  return KeyCheck::kValue;
}

std::string FindKeyValue(const std::vector<std::string>& lines, std::string_view key) {
  const std::string* found = nullptr;
  for (const std::string& line : lines) {
    if (dos::LowerCase(line.substr(0, key.size())) == key) found = &line;
  }
  if (found == nullptr) return "";
  std::string_view value = *found;
  value.remove_prefix(value.find('=') + 1);
  const std::string cased = key == "bbsname=" ? std::string(value) : dos::UpperCase(value);
  return std::string(dos::Trim(cased));
}

Verdict JudgeKey(std::string_view key, std::string_view value) {
  // SIFTER is no file: it asks sift for its own pass banner as the archive comment.
  if (key == "commentpath=" && value == "SIFTER") return Verdict::kOk;
  if (value != "NONE") {
    switch (CheckKindOf(key)) {
      case KeyCheck::kDirectory:
        if (!DirectoryExists(value)) return Verdict::kInvalidPath;
        break;
      case KeyCheck::kFile:
        if (!dos::FileExists(value)) return Verdict::kInvalidPath;
        break;
      case KeyCheck::kValue:
        break;
    }
  }
  return value.empty() ? Verdict::kNeedsValue : Verdict::kOk;
}

std::string ReportLine(std::string_view key, std::string_view value, Verdict verdict) {
  switch (verdict) {
    case Verdict::kInvalidPath:
      return PlaceVerdict(std::string(key) + std::string(value), 51, kInvalidPath);
    case Verdict::kNeedsValue:
      return PlaceVerdict(std::string(key) + " ", 51, kNeedsValue);
    case Verdict::kOk:
      break;
  }
  return PlaceVerdict(std::string(key) + std::string(value), 50, kOk);
}

std::string SummaryLine(std::size_t keys, std::size_t problems) {
  const std::string checked = std::to_string(keys) + " keys checked: ";
  if (problems == 0) return checked + "all OK.";
  return checked + std::to_string(problems) + (problems == 1 ? " problem." : " problems.");
}

std::string BuildReport(const std::vector<std::string>& lines) {
  std::string report;
  std::size_t problems = 0;
  for (std::string_view key : kSvalidKeys) {
    const std::string value = FindKeyValue(lines, key);
    const Verdict verdict = JudgeKey(key, value);
    if (verdict != Verdict::kOk) ++problems;
    report += ReportLine(key, value, verdict);
  }
  if (lines.size() > kConfigMaxLines) {
    ++problems;
    report += "Too many lines! sift reads at most " + std::to_string(kConfigMaxLines) +
              " lines; this file has " + std::to_string(lines.size()) + ".\r\n";
  }
  return report + SummaryLine(kSvalidKeys.size(), problems) + "\r\n";
}

SvalidOutcome RunSvalid(std::string_view command_tail) {
  std::string report;
  if (command_tail.empty()) {
    report = "No configuration file named! Syntax: SVALID [d:\\path\\]sift.cfg\r\n";
  } else {
    const dos::ReadFileResult read =
        dos::ReadWholeFile(command_tail, dos::DosFile::Kind::kRegularOnly);
    if (read.error != 0) {
      report = std::string(command_tail) + " not found or cannot be read!\r\n";
    } else {
      report = BuildReport(dos::SplitTextLines(read.bytes));
    }
  }
  // A new file takes the report's name: a link planted under that name is replaced, not
  // written through, and a full disk leaves the old report.
  // The console shows the last line: the summary, or the one line that says why nothing was
  // checked.
  const std::string summary = LastLine(report);
  if (dos::ReplaceFile(kSvalidReport, report) != 0) {
    return {1, "SVALID: " + std::string(kSvalidReport) + " cannot be written", summary};
  }
  return {0, "", summary};
}

}  // namespace tools
