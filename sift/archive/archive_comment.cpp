/*
 * Replaces a ZIP or ARJ upload's comment. In banner mode it only sets the banner flag. Otherwise
 * it writes comment.$$$ from the template, with macros expanded and FILE_ID.DIZ lines added when
 * enabled, then runs the archiver's comment command with the local screen saved around it. The
 * result row reports a pass or a note, and step_code names each stage before it runs.
 */
#include "sift/archive/archive_comment.h"

#include "dosservices/control_characters.h"
#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "sift/archive/upload_date.h"
#include "sift/config/tester_config.h"
#include "sift/errors/runtime_errors.h"
#include "sift/messages/run_macros.h"
#include "sift/run/archiver_commands.h"
#include "sift/run/run_tool.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"
#include "sift/text/text_lines.h"

namespace sift {

using archives::ArchiveKind;

namespace {

// The comment text: the expanded template, then FILE_ID.DIZ when the configuration asks for it.
std::string CommentText(UploadRun& run) {
  run.step_code = step::kCommentBuild;
  const std::vector<std::string> template_lines = ReadTextLines(run.config.commentpath);
  run.step_code = step::kCommentMacros;
  // The macro values are computed once and shared by every template line.
  const MacroValues values = RunMacroValues(run);
  std::string text;
  for (const std::string& line : template_lines) text += DosTextLine(ExpandMacros(line, values));

  const std::string diz_path = run.places.work_dir + "\\FILE_ID.DIZ";
  // Both conditions are needed: with the setting on but no FILE_ID.DIZ in the work directory, not
  // even the empty separator line is added.
  if (IsOn(run.config.dizincomment) && dos::FileExists(diz_path)) {
    run.step_code = step::kCommentFileIdDiz;
    text += DosTextLine("");
    for (const std::string& line : ReadTextLines(diz_path)) {
      text += DosTextLine(CommentDizLine(line));
    }
  }
  return text;
}

}  // namespace

std::string CommentDizLine(std::string_view line) {
  return dos::BlankControlCharacters(line);
}

void ReplaceArchiveComment(UploadRun& run) {
  const TestOutcome& outcome = run.outcome;
  if (!(outcome.archive == ArchiveKind::kZip || outcome.archive == ArchiveKind::kArj) ||
      run.config.commentpath.empty()) {
    return;
  }

  run.step_code = step::kArchiveComment;
  CallerScreen& screen = run.screen;
  screen.ShowStageStart(kCommentRow, "Replace any archive comments :");

  // Starts true so that the banner path, which runs no tool, reports the row as replaced.
  bool replaced = true;  // the banner, or the tool said it did
  if (run.config.commentpath == kCommentBanner) {
    run.outcome.banner = true;
  } else {
    run.outcome.banner = false;
    const std::string text = CommentText(run);
    // Set back to kCommentBuild because CommentText leaves step_code at the macro or FILE_ID.DIZ
    // stage, while writing the file belongs to the build stage.
    run.step_code = step::kCommentBuild;
    ThrowIfDosError(dos::WriteWholeFile(kCommentFile, text));

    // The tool's output covers the local screen; the status screen comes back afterwards.
    run.step_code = outcome.archive == ArchiveKind::kZip ? step::kCommentZip : step::kCommentArj;
    screen.SaveScreen();
    screen.SendToCaller(screen.colours().bright_green);
    const ArchiverCall call =
        ArchiverCommand(run.config, outcome.archive, ArchiveOperation::kReplaceComment,
                        UploadPathNow(run.upload), kCommentFile);
    const int result = RunTool(run, call.path, call.arguments);
    // Only a zero exit from the tool counts as replaced; any other value shows the note instead.
    replaced = result == 0;
    screen.RestoreScreen();
    // Runs after the tool because rewriting the comment rewrites the archive file itself.
    RestoreUploadDate(run);
  }

  if (replaced) {
    // The trailing blanks make both messages 34 characters after the extension, so either one
    // fully covers the other on the row.
    screen.ShowStagePass(kCommentRow, run.upload.extension + " file comment has been replaced.  ");
  } else {
    screen.ShowStageNote(kCommentRow, run.upload.extension + " file comment was not replaced.   ");
  }
  // The existence check is there because the banner path never creates comment.$$$.
  if (dos::FileExists(kCommentFile)) dos::DeleteFile(kCommentFile);
}

}  // namespace sift
