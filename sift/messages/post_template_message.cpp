/*
 * Builds a private message from a template and appends it to one conference's message base.
 * IsSysopTemplate chooses both the addressee and the configuration switch that allows the posting.
 * The expanded text is written to the work file and read back, and only then handed to
 * AppendMessage. run.step_code moves forward at each stage, so an abort reports where it stopped.
 * StepOf and ErrorOf turn a failed append into that step and a runtime error.
 */
#include "sift/messages/post_template_message.h"

#include <algorithm>
#include <array>
#include <string>

#include "dosservices/clock.h"
#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/strlib.h"
#include "msgbase/append_message.h"
#include "msgbase/message_header.h"
#include "msgbase/message_text.h"
#include "msgbase/msgloc.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/messages/run_macros.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/text/text_lines.h"

namespace sift {

namespace {

// The templates addressed to the sysop rather than the caller.
constexpr std::array<std::string_view, 2> kSysopTemplates = {"SYSVIRUS.MSG", "SYSHELD.MSG"};
constexpr std::string_view kSysop = "SYSOP";

// The names are compared ignoring case, so "sysvirus.msg" also counts as a sysop template.
bool IsSysopTemplate(std::string_view name) {
  return std::ranges::any_of(kSysopTemplates, [&](std::string_view sysop) {
    return dos::EqualsIgnoringCase(name, sysop);
  });
}

// Gives the step the error report shows for the stage where the append stopped; kWriteIndex falls
// out of the switch to kPostWriteIndex.
int StepOf(msgbase::AppendStage stage) {
  switch (stage) {
    case msgbase::AppendStage::kOpenBase:
      return step::kPostOpenMessageBase;
    case msgbase::AppendStage::kWriteMessage:
      return step::kPostWriteMessage;
    case msgbase::AppendStage::kOpenIndex:
      return step::kPostOpenIndex;
    case msgbase::AppendStage::kWriteIndex:
      break;
  }
  return step::kPostWriteIndex;
}

// The runtime error that a failed posting reports.
int ErrorOf(const msgbase::AppendResult& result) {
  // Open and write failures keep DOS's own error code, and lock, damage and full-base failures get
  // fixed runtime errors; kBadText, kStopped and kNone end in kIllegalFunctionCall.
  switch (result.error) {
    case msgbase::AppendError::kOpenFailed:
    case msgbase::AppendError::kWriteFailed:
      return RuntimeErrorForDos(result.dos_error);
    case msgbase::AppendError::kLockTimeout:
    case msgbase::AppendError::kLockMarkStays:
      return kPermissionDenied;  // what DOS gives for a file another node holds
    case msgbase::AppendError::kDamagedBase:
      return kBadRecordNumber;
    case msgbase::AppendError::kBaseFull:
      return kOverflow;
    case msgbase::AppendError::kBadText:
    case msgbase::AppendError::kStopped:
    case msgbase::AppendError::kNone:
      break;
  }
  return kIllegalFunctionCall;
}

}  // namespace

void PostTemplateMessage(UploadRun& run, std::string_view template_name) {
  run.step_code = step::kPostMessage;
  const bool to_sysop = IsSysopTemplate(template_name);
  // Each switch gates only its own kind of message: a sysop template with sendsysopmsg off returns
  // here, whatever sendusermsg says.
  if (!IsOn(to_sysop ? run.config.sendsysopmsg : run.config.sendusermsg)) return;
  const std::string addressee = to_sysop ? std::string(kSysop) : run.caller.user_name;
  // starts_with is case-sensitive, so a caller named "SYSOP2" gets no message but one named
  // "sysop" does.
  if (!to_sysop && addressee.starts_with(kSysop)) return;
  const std::string template_path = run.config.msgdir + std::string(template_name);
  if (!dos::FileExists(template_path)) return;

  run.step_code = step::kPostOpenTemplate;
  const std::vector<std::string> lines = ReadTextLines(template_path);
  run.step_code = step::kPostExpandTemplate;
  const MacroValues values = RunMacroValues(run);
  std::string text;
  for (const std::string& line : lines) text += DosTextLine(ExpandMacros(line, values));
  ThrowIfDosError(dos::WriteWholeFile(kPostingWorkFile, text));

  run.step_code = step::kPostFindMessageBase;
  // With sendmsgtomain on, conference 0 is used whatever conference the caller is in.
  const int conference = IsOn(run.config.sendmsgtomain) ? 0 : run.caller.conference;
  const msgbase::MsglocResult base =
      msgbase::MSGLOC(run.places.bbs_dir + "PCBOARD.DAT", conference);
  // A non-zero MSGLOC result means there is no base to post to: the work file is removed and the
  // function returns without an error.
  if (base.result != 0) {
    dos::DeleteFile(kPostingWorkFile);
    return;
  }

  run.step_code = step::kPostOpenMessageBase;
  const dos::ReadFileResult written = dos::ReadWholeFile(kPostingWorkFile);
  ThrowIfDosError(written.error);
  const msgbase::AppendResult result = msgbase::AppendMessage(
      base.base_path,
      msgbase::PostedHeader(addressee, kPostingSender, kPostingSubject, dos::LocalNow()),
      msgbase::TextToRecords(written.bytes));
  // The delete comes before the result is checked, so the work file is gone whether the append
  // succeeded or AbortRun is about to be reached.
  dos::DeleteFile(kPostingWorkFile);
  if (!result.ok()) {
    // Narrows the step code to the failed stage. For example, a lock timeout while opening the
    // index reports kPostOpenIndex with kPermissionDenied.
    run.step_code = StepOf(result.stage);
    AbortRun(ErrorOf(result));
  }
  // On success the run is left at the last posting step.
  run.step_code = step::kPostWriteIndex;
}

}  // namespace sift
