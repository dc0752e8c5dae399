/*
 * Drives one run from the raw arguments to the exit code. An empty command line shows usage and
 * "CRC" shows the program's own checksum. Otherwise the options are completed, the picture is
 * tested unless /S skips it, and a board's description is updated. A refused picture is erased
 * under /E, and the caller channel is closed last.
 */
#include "pixspec/tester_run.h"

#include "dosservices/dospath.h"
#include "dosservices/files.h"
#include "dosservices/process.h"
#include "dosservices/strlib.h"
#include "dosservices/trim.h"
#include "pixspec/checksum.h"
#include "pixspec/config_lookup.h"
#include "pixspec/description_update.h"
#include "pixspec/options.h"
#include "pixspec/picture_test.h"
#include "pixspec/run_options.h"
#include "pixspec/text_format.h"
#include "pixspec/usage.h"

namespace pixspec {

namespace {

std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  // Upper-casing lets "crc" match too; trimming turns an all-blank command line into the empty one
  // that shows usage.
  return std::string(dos::Trim(dos::UpperCase(line)));
}

}  // namespace

ExitCode RunTester(const std::vector<std::string>& arguments, ConsoleOutput& out) {
  const std::string command_line = CommandLine(arguments);
  if (command_line.empty()) {
    ShowUsage(out);
    return ExitCode::kUsage;
  }
  if (command_line == "CRC") {
    ShowProgramChecksum(RunProgramPath(dos::ProgramPath(), dos::CurrentDosDirectory()), out);
    return ExitCode::kUsage;
  }

  TesterOptions options;
  ParseOptionText(options, command_line);
  ExitCode exit_code = ExitCode::kPassed;
  // Stays default-constructed when /S skips the test or the options stop the run early; its facts
  // still reach UpdateDescription under /S.
  PictureTest picture;
  if (const std::optional<ExitCode> stop = ReadAllOptions(options, out)) {
    exit_code = *stop;
  } else {
    out.ShowLine("");
    out.ShowLine(TitleLine());
    bool goes_on = true;
    if (!options.skip_test) {
      picture = TestPicture(options, out);
      exit_code = picture.exit_code;
      goes_on = picture.GoesOn();
    }
    // A failed description overrides the test's exit code only after a pass or a GIFLITE pass, and
    // only when a board type is set.
    if (goes_on && options.board_type != BoardType::kNone &&
        UpdateDescription(options, picture.facts, options.gif_name, out) ==
            DescriptionUpdate::kNoDescription) {
      exit_code = ExitCode::kNoDescription;
    }
  }

  if (options.erase_bad && picture.Refused()) dos::DeleteFile(options.gif_name);
  out.ShowLocalLine("Exit code =" + Number(ExitStatus(exit_code)));
  out.channel().Close();
  return exit_code;
}

}  // namespace pixspec
