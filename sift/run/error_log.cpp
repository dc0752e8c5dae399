/*
 * Builds and writes SIFT.ERR records. ErrorLogLines formats an error report, AppendToErrorLog
 * writes any record with DOS line ends, and NoteInErrorLog wraps lines as a dated note. When the
 * append fails, the same lines go to standard error behind a line giving the cause.
 */
#include "sift/run/error_log.h"

#include <cstdio>

#include "dosservices/clock.h"
#include "dosservices/dosfile.h"
#include "dosservices/file_problem.h"
#include "sift/run/step_codes.h"
#include "sift/text/date_time_text.h"
#include "sift/text/text_lines.h"

namespace sift {

std::vector<std::string> ErrorLogLines(const std::string& date, const std::string& time,
                                       int error_number, const std::string& code_text,
                                       const std::string& description, int step_code,
                                       const std::string& config_key) {
  std::vector<std::string> lines = {
      date + " " + time + "  Error " + std::to_string(error_number) + " has occured!",
      "FUBAR Number: " + code_text,
      "Occured while: " + description,
  };
  // Only the configuration-key lookup step names the missing key; for every other step config_key
  // is ignored.
  if (step_code == step::kLookUpConfigKey) lines.push_back("Missing value for: " + config_key);
  lines.push_back(std::string(67, '='));
  return lines;
}

void AppendToErrorLog(const std::vector<std::string>& lines) {
  std::string log;
  for (const std::string& line : lines) log += DosTextLine(line);
  // The record is joined first, so it is appended in a single call.
  const int error = dos::AppendToFile(kErrorLogName, log, dos::DosFile::Kind::kRegularOnly);
  if (error == 0) return;
  const dos::FileProblem problem = dos::DescribeFileProblem(kErrorLogName, error);
  std::string text = "sift: cannot append to " + std::string(kErrorLogName);
  // The host path is shown only when DescribeFileProblem supplies one.
  if (!problem.host_path.empty()) text += " (" + problem.host_path + ")";
  text += ": " + problem.error_text + "\n";
  for (const std::string& line : lines) text += line + "\n";
  std::fputs(text.c_str(), stderr);
}

// Any exception from the clock, the formatting or the append is caught and dropped, which keeps
// the noexcept promise.
void NoteInErrorLog(const std::vector<std::string>& lines) noexcept {
  // A note is a by-product: a fault in writing it must not end the run it describes.
  try {
    const dos::DateTime now = dos::LocalNow();
    std::vector<std::string> record = {DateText(now) + " " + TimeText(now) + "  Note"};
    record.insert(record.end(), lines.begin(), lines.end());
    record.push_back(std::string(67, '='));
    AppendToErrorLog(record);
  } catch (...) {
  }
}

}  // namespace sift
