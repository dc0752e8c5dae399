/*
 * Runs the program body under a trap that turns any escaping exception into a runtime error
 * number, optionally holds the upload, and then reports the error. RunWithErrorTrap gathers the
 * cause, the file problem and the drive note into run.end and calls ReportError. ReportError
 * writes SIFT.ERR, the screens and the caller-log line, tries to wipe the work directory and
 * closes the caller line. Each part runs under Guarded, so a failing part never stops the ones
 * after it. The step code changes as the parts run, while run.end keeps the step of the first
 * report.
 */
#include "sift/lifecycle/error_trap.h"

#include <exception>
#include <string>
#include <vector>

#include "dosservices/clock.h"
#include "dosservices/dosfile.h"
#include "dosservices/dospath.h"
#include "dosservices/file_problem.h"
#include "dosservices/files.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/lifecycle/caller_line.h"
#include "sift/lifecycle/drive_map_note.h"
#include "sift/lifecycle/step_descriptions.h"
#include "sift/run/caller_log.h"
#include "sift/run/error_log.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/run/work_directory.h"
#include "sift/screen/ansi.h"
#include "sift/text/date_time_text.h"

namespace sift {

namespace {

// At this step the report also names the configuration key whose value is missing.
constexpr int kMissingKeyStep = step::kLookUpConfigKey;

std::string InternalErrorLine(int error_number) {
  return "      Sifter > Internal error " + std::to_string(error_number);
}

// Runs one part of the report; a fault in it is passed over so that the report goes on.
template <typename Part>
void Guarded(Part&& part) noexcept {
  try {
    part();
  } catch (...) {
  }
}

// The step's record in SERROR.DAT; without the file, the step code and a description that says
// so, so that the report is made all the same.
StepDescription DescribeStep(const UploadRun& run, int step_code) {
  // Before step 500 the home directory may still lack its "\"; the file is looked for inside
  // it all the same, so that an early fault is reported too.
  std::string home = run.places.home_dir;
  // A home of "C:\SIFT" is searched as "C:\SIFT\" followed by the file name; an empty home
  // searches the current directory, and the fallback text names no place.
  if (!home.empty() && home.back() != '\\') home += '\\';
  const std::string serror_path = home + std::string(kStepDescriptionsName);
  const std::string where = home.empty() ? "" : " in " + home;
  if (!dos::FileExists(serror_path)) {
    return {static_cast<double>(step_code),
            std::string(kStepDescriptionsName) + " was not found" + where};
  }
  // This fallback stays when the read fails or when LookUpStepDescription throws, since Guarded
  // swallows the fault.
  StepDescription step{static_cast<double>(step_code),
                       std::string(kStepDescriptionsName) + " could not be read" + where};
  Guarded([&] {
    dos::ReadFileResult file = dos::ReadWholeFile(serror_path, dos::DosFile::Kind::kRegularOnly);
    if (file.error == 0) step = LookUpStepDescription(file.bytes, step_code);
  });
  return step;
}

// Steps 1 and 2 of a report: SIFT.ERR, the screen and the caller-log line (true when written).
bool LogAndShowReport(UploadRun& run, int error_number) {
  const int step_code = run.step_code;
  const StepDescription step = DescribeStep(run, step_code);
  const std::string code_text = CodeText(step.code);
  const dos::DateTime now = dos::LocalNow();
  // Only the first report fills run.end, so a repeated report, made after the work directory could
  // not be removed, keeps the original error and step.
  if (!run.end.reported) {
    run.end.reported = true;
    run.end.error_number = error_number;
    run.end.report_step = step_code;
    run.end.step_description = step.description;
  }

  Guarded([&] {
    std::vector<std::string> lines =
        ErrorLogLines(DateText(now), TimeText(now), error_number, code_text, step.description,
                      step_code, run.config_key);
    // Each extra line is inserted before the last line of ErrorLogLines, in this order, so that
    // the closing line stays last.
    if (!run.report_detail.empty()) lines.insert(lines.end() - 1, run.report_detail);
    if (!run.end.file_problem.empty()) lines.insert(lines.end() - 1, run.end.file_problem);
    if (run.end.held) {
      lines.insert(
          lines.end() - 1,
          "Held for the SysOp: " +
              (run.end.cause.empty() ? std::string("the run ended in this error") : run.end.cause));
    }
    // Below the lines that name the path, which it explains.
    if (!run.end.drive_note.empty()) lines.insert(lines.end() - 1, run.end.drive_note);
    AppendToErrorLog(lines);
  });

  Guarded([&] {
    const Colours& colours = run.screen.colours();
    run.screen.LocalMoveCursor(23, 1);
    run.screen.SendToCaller(colours.reset + "\x1b[2J\n\r");
    const std::string lead = " " + colours.bright_red;
    std::string report =
        lead + run.caller.bell + "Error " + std::to_string(error_number) + " has occured!\n\r";
    report += lead + "FUBAR Number: " + code_text + "\n\r";
    report += lead + "Occured while: " + step.description + "\n\r";
    if (step_code == kMissingKeyStep)
      report += lead + "Missing value for: " + run.config_key + "\n\r";
    if (!run.report_detail.empty()) report += lead + run.report_detail + "\n\r";
    if (!run.end.drive_note.empty()) report += lead + run.end.drive_note + "\n\r";
    if (run.end.held) {
      report += lead + std::string(kHeldNotice) + "\n\r";
      report += lead + std::string(kHeldNoticeSecond) + "\n\r";
    }
    run.screen.SendToCaller(report);
    run.screen.SendToCaller("\x1b[23;1H\n\r");
  });

  bool written = false;
  Guarded([&] {
    // written becomes true only once AppendCallerLog returns; a throw leaves it false, so
    // ReportError tries the line again later.
    run.step_code = step::kReportCallerLog;
    if (!run.local_mode && run.places.caller_log_known) {
      AppendCallerLog(run, InternalErrorLine(error_number));
      written = true;
    }
  });
  return written;
}

}  // namespace

void ReportError(UploadRun& run, int error_number) noexcept {
  bool logged = false;
  // There are at most two reports. The second runs under kReportWorkDirectoryStays only when
  // WipeWorkDirectory returned false; a throw inside the wipe leaves removed true, so no second
  // report follows it.
  for (int report = 1; report <= 2; ++report) {
    logged = LogAndShowReport(run, error_number);
    if (report == 2) break;  // the repeated report leaves the work directory alone
    bool removed = true;
    Guarded([&] {
      run.step_code = step::kReportWorkDirectory;
      removed = WipeWorkDirectory(run);
    });
    if (removed) break;
    run.step_code = step::kReportWorkDirectoryStays;
  }

  Guarded([&] {
    run.step_code = step::kReportLateCallerLog;
    if (!run.local_mode && run.places.caller_log_known && !logged) {
      AppendCallerLog(run, InternalErrorLine(error_number));
    }
  });
  Guarded([&] {
    run.step_code = step::kReportCallerLine;
    CloseCallerLine(run);
  });
  Guarded([&] {
    run.step_code = step::kReportExit;
    run.screen.LocalMoveCursor(23, 1);
    run.screen.LocalSetColour(7, 0);
    run.screen.LocalWrite(kShowCursor);  // the cursor hidden at the start is shown again
  });
}

void RunWithErrorTrap(UploadRun& run, const std::function<void()>& body,
                      const std::function<void()>& hold) noexcept {
  int error_number = kStageJump;
  try {
    body();
    return;
  } catch (const RunAbort& abort) {
    error_number = abort.error_number();
    Guarded([&] { run.end.cause = abort.cause(); });
    if (!abort.file().empty()) {
      Guarded([&] {
        const dos::FileProblem problem = dos::DescribeFileProblem(abort.file(), abort.dos_error());
        run.end.file_problem =
            "file " + abort.file() + " (" + problem.host_path + "): " + problem.error_text;
      });
    }
    // A file named by the abort wins over its cause path for the drive note; for example, file
    // Q:\X.ZIP gives the note for drive Q.
    const std::string& failing_path = abort.file().empty() ? abort.cause_path() : abort.file();
    if (!failing_path.empty()) {
      Guarded([&] { run.end.drive_note = DriveMapNote(dos::DriveOfPath(failing_path)); });
    }
  } catch (const std::exception& error) {
    error_number = RuntimeErrorForException(error);
  } catch (...) {
    error_number = kIllegalFunctionCall;
  }
  // The upload is held only when a hold step was given, the upload is on disk and no refusal was
  // recorded. held is set before the hold runs, so the report shows the held notice even when the
  // hold throws.
  if (hold && run.upload.on_disk && run.outcome.refusal.empty()) {
    run.end.held = true;
    Guarded(hold);
  }
  ReportError(run, error_number);
}

}  // namespace sift
