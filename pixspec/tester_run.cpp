#include "pixspec/tester_run.h"

#include <optional>

#include "dosservices/dosfile.h"
#include "dosservices/dospath.h"
#include "dosservices/files.h"
#include "dosservices/process.h"
#include "dosservices/strlib.h"
#include "pixspec/checksum.h"
#include "pixspec/config_file.h"
#include "pixspec/description_file.h"
#include "pixspec/gif_test.h"
#include "pixspec/options.h"
#include "pixspec/text_format.h"
#include "pixspec/upload_log.h"
#include "pixspec/usage.h"

namespace pixspec {

namespace {

// What a run has found so far; `result` becomes -4 for a duplicate.
struct RunState {
  int exitCode = 0;
  int result = 0;
  bool minimumFailed = false;
  std::int64_t extraBytes = 0;
  std::string crcText;
};

std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    line += argument;
  }
  return std::string(TrimSpaces(dos::UpperCase(line)));
}

// Steps 5.1-5.5: node, caller channel, the two early stops, then the configuration line, which
// sends the options round once more. False when the run must end (exit code set).
bool ReadAllOptions(TesterOptions& options, RunState& state, ConsoleOutput& out) {
  const std::optional<std::string> pcbnode = dos::GetEnv("PCBNODE");
  while (true) {
    ApplyNodeEnvironment(options, pcbnode);
    if (options.port > 0) out.channel().Open(options.port, out);
    if (options.bbsType == 0 && options.skipTest) {
      out.ShowLine("\r\nNothing to do!");
      state.exitCode = 5;
      return false;
    }
    if (options.gifName.empty()) {
      out.ShowLine("\r\nFile Not Found!");
      state.exitCode = 5;
      return false;
    }
    if (options.configRead || options.configFile.empty()) return true;
    std::optional<std::string> line = ReadConfigOptions(options, HostConfigLookup());
    if (!line) return true;
    ParseOptionText(options, *line);
  }
}

// Steps 8-11: the test, its report, checksum, duplicate check and log. False when the run
// must end without the description step.
bool TestPicture(const TesterOptions& options, RunState& state, GifFacts& facts,
                 ConsoleOutput& out) {
  const std::string& name = options.gifName;
  out.ShowLine("");
  out.ShowLine("   Testing: " + BlankControls(ShortName(name)));
  // A large picture takes a moment: the sysop sees which one is under test meanwhile.
  out.Flush();
  {
    // A directory, a device, or a file that cannot be read is no picture to test. The one
    // opening serves the walk.
    auto [error, picture] =
        dos::DosFile::Open(name, dos::DosFile::Mode::kRead, dos::DosFile::Kind::kRegularOnly);
    if (error != 0) {
      out.ShowLine("Error! File Not Found");
      state.exitCode = 5;
      return false;
    }
    if (!options.extractFile.empty()) {
      dos::AppendToFile(options.extractFile, ShortName(name) + "\r\n",
                        dos::DosFile::Kind::kRegularOnly);
    }
    facts = WalkGifFile(picture, options, out);
    if (!options.extractFile.empty()) {
      dos::AppendToFile(options.extractFile, "---\r\n", dos::DosFile::Kind::kRegularOnly);
    }
  }
  state.result = facts.result;
  // The size as it stands after the report (which may trim the picture).
  std::int64_t size_now = facts.fileSize;

  // Opened (and locked) before the duplicate search and kept until the record is in.
  UploadLog log;
  if (!options.logFile.empty()) log = UploadLog::Open(options.logFile);
  if (state.result == -2) {
    out.ShowLine("Invalid Image!");
  } else if (state.result == -1) {
    out.ShowLine("Invalid Header!");
  } else {
    GifReport report = ShowGifReport(facts, options, name, out);
    state.minimumFailed = report.minimumFailed;
    state.extraBytes = report.extraBytes;
    size_now = report.fileSizeAfter;
    // A branding checksum is the uploader's text: blanked before it is shown, logged or sought.
    state.crcText = BlankControls(RunChecksumText(facts, name, size_now));
    out.ShowText("32 bit CRC: " + state.crcText);
    if (options.dupCheck && log.IsOpen()) {
      std::optional<std::string> duplicate = log.FindDuplicate(state.crcText);
      if (duplicate && state.result == 0) {
        state.result = -4;
        out.ShowText("  Duplicates " + BlankControls(*duplicate));
      }
    }
    out.ShowLine(options.eraseBad && state.result == -4 ? " Erased" : "");
  }

  if (!options.logFile.empty()) {
    LogRecordFields fields;
    fields.shortName = BlankControls(ShortName(name));
    fields.fileSize = SizeText(size_now);
    fields.date = DateText(dos::LocalNow());
    fields.resolution = facts.resolutionText;
    fields.extraBytes = state.extraBytes;
    fields.result = state.result;
    fields.gifLite = facts.gifLite;
    fields.branded = facts.branded;
    fields.checksum = state.crcText;
    fields.duplicate = state.result == -4;
    if (log.Append(LogRecord(fields)) != 0) {
      out.ShowLine("Cannot write " + BlankControls(options.logFile));
    }
  }

  // Later rules replace earlier ones: a duplicate below the minimum ends with 25.
  if (facts.gifLite) state.exitCode = 10;
  if (state.result == -1 || state.result == -2) state.exitCode = 1;
  if (state.minimumFailed) state.exitCode = 20;
  if (state.result == -4) state.exitCode = 25;
  return state.exitCode == 0 || state.exitCode == 10;
}

}  // namespace

int RunTester(const std::vector<std::string>& arguments, ConsoleOutput& out) {
  const std::string command_line = CommandLine(arguments);
  if (command_line.empty()) {
    ShowUsage(out);
    return 255;
  }
  if (command_line == "CRC") {
    ShowProgramChecksum(RunProgramPath(dos::ProgramPath(), dos::CurrentDosDirectory()), out);
    return 255;
  }

  TesterOptions options;
  ParseOptionText(options, command_line);
  RunState state;
  GifFacts facts;
  if (ReadAllOptions(options, state, out)) {
    out.ShowLine("");
    out.ShowLine(TitleLine());
    const bool go_on = options.skipTest || TestPicture(options, state, facts, out);
    if (go_on && options.bbsType != 0) {
      if (UpdateDescription(options, facts, options.gifName, out) == 40) state.exitCode = 40;
    }
  }

  if (options.eraseBad &&
      (state.result == -1 || state.result == -2 || state.minimumFailed || state.result == -4)) {
    dos::DeleteFile(options.gifName);
  }
  out.ShowLocalLine("Exit code =" + Number(state.exitCode));
  out.channel().Close();
  return state.exitCode;
}

}  // namespace pixspec
