/*
 * Builds the pass banner text from the upload's name, its newest and oldest file dates and the
 * current date and time, optionally followed by the lines of DESC.TMP. It writes the text to the
 * banner file, has the archiver set it as the upload's comment, then deletes the file.
 */
#include "sift/stages/pass_banner.h"

#include <optional>
#include <string>
#include <vector>

#include "dosservices/clock.h"
#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/archiver_commands.h"
#include "sift/run/memory_display.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"
#include "sift/stages/description_from_diz.h"
#include "sift/text/date_time_text.h"
#include "sift/text/pass_banner.h"
#include "sift/text/text_lines.h"

namespace sift {

using archives::ArchiveKind;

void SetPassBanner(UploadRun& run) {
  const ArchiveKind kind = run.outcome.archive;
  // Only ZIP and ARJ uploads take the banner; an LZH or any other kind returns here even with the
  // flag set.
  if (!run.outcome.banner || !(kind == ArchiveKind::kZip || kind == ArchiveKind::kArj)) return;
  run.step_code = step::kPassBanner;
  const dos::DateTime now = dos::LocalNow();
  const PassBannerFacts facts{run.upload.name, run.outcome.newest_date, run.outcome.oldest_date,
                              DateText(now), TimeText(now)};
  std::optional<std::vector<std::string>> description;
  if (IsOn(run.config.dizincomment) && dos::FileExists(kDescTmpName)) {
    run.step_code = step::kPassBannerFileIdDiz;
    description = ReadTextLines(kDescTmpName);
  }
  // A failed write throws here, before the archiver is called.
  ThrowIfDosError(dos::WriteWholeFile(kBannerFileName, PassBannerText(facts, description)));
  ShowMemoryDisplay(run);
  run.step_code = kind == ArchiveKind::kZip ? step::kPassBannerZip : step::kPassBannerArj;
  // The tool is given the name in capitals, as DOS wrote it; the host layer finds the file.
  const ArchiverCall call = ArchiverCommand(run.config, kind, ArchiveOperation::kReplaceComment,
                                            run.upload.path, "COMMENT.TMP");
  // The tool's result is not looked at, and the banner file is deleted either way.
  RunToolInWindow(run, call.path, call.arguments, ToolColour::kSendGreenToCaller);
  dos::DeleteFile(kBannerFileName);
}

}  // namespace sift
