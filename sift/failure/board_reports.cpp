/*
 * Builds the VIRUS.LOG record of a detected virus from the upload path, the scanner's names and
 * the local time, and appends it, turning a write failure into RunAbort.
 */
#include "sift/failure/board_reports.h"

#include "dosservices/dosfile.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/upload_run.h"
#include "sift/text/date_time_text.h"
#include "sift/text/text_lines.h"

namespace sift {

std::string VirusLogText(std::string_view upload_path, const std::vector<std::string>& virus_names,
                         const dos::DateTime& when) {
  std::string text = DosTextLine("VIRUS DETECTED! ") +
                     DosTextLine("Virus found in " + std::string(upload_path)) +
                     DosTextLine(DateText(when) + " at " + TimeText(when));
  // With no names the record is the three lines alone; one name takes the singular label.
  if (!virus_names.empty()) {
    text += DosTextLine((virus_names.size() == 1 ? "Virus name: " : "Virus names: ") +
                        VirusNames(virus_names));
  }
  return text;
}

void AppendVirusLog(UploadRun& run) {
  ThrowIfFileError(
      dos::AppendToFile("VIRUS.LOG",
                        VirusLogText(run.upload.path, run.outcome.virus_names, dos::LocalNow()),
                        dos::DosFile::Kind::kRegularOnly),
      "VIRUS.LOG");
}

}  // namespace sift
