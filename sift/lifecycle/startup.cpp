#include "sift/lifecycle/startup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/delay.h"
#include "dosservices/dosfile.h"
#include "dosservices/dospath.h"
#include "dosservices/files.h"
#include "dosservices/find.h"
#include "dosservices/parsdlim.h"
#include "dosservices/parsefsp.h"
#include "dosservices/process.h"
#include "dosservices/program_check.h"
#include "dosservices/strlib.h"
#include "sift/boardfiles/pcboard_dat.h"
#include "sift/boardfiles/pcboard_sys.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/lifecycle/caller_line.h"
#include "sift/lifecycle/config_places.h"
#include "sift/lifecycle/description.h"
#include "sift/lifecycle/read_config.h"
#include "sift/run/fail_file.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/run/work_directory.h"
#include "sift/screen/ansi.h"
#include "sift/text/text_lines.h"

namespace sift {

using boardfiles::AlarmOff;
using boardfiles::ApplyLocalMode;
using boardfiles::CallerPort;
using boardfiles::CallerPortFromLines;
using boardfiles::ConferenceNumber;
using boardfiles::FullName;
using boardfiles::GraphicsOn;
using boardfiles::kLocalUserName;
using boardfiles::NodeNumber;
using boardfiles::NodeSuffix;
using boardfiles::PcboardSysRecord;

namespace {

// The command line is read into a list of six words; an empty command line leaves it so.
constexpr std::size_t kCommandWords = 6;

std::string WithBackslash(std::string text) {
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

const std::string& Word(const std::vector<std::string>& words, std::size_t number) {
  if (number > words.size()) AbortRun(kSubscriptOutOfRange);
  return words[number - 1];
}

// WithDosUploadPath: the tail with a first word that is the absolute host path of an existing
// file under a mapped drive (C: is "/" without a mapping) put as its DOS path, as a board that
// hands over the file's own path needs; any other tail as it is. Done before the upper-casing,
// which host names would not survive.
std::string WithDosUploadPath(std::string_view tail) {
  const std::size_t start = tail.find_first_not_of(' ');
  if (start == std::string_view::npos || tail[start] != '/') return std::string(tail);
  const std::size_t end = tail.find(' ', start);
  const std::string host(tail.substr(start, end == std::string_view::npos ? end : end - start));
  const std::optional<std::string> dos_path = dos::HostToDosPath(host);
  if (!dos_path || !dos::FileExists(*dos_path)) return std::string(tail);
  std::string rest = end == std::string_view::npos ? "" : std::string(tail.substr(end));
  return std::string(tail.substr(0, start)) + *dos_path + rest;
}

void ReadCommandLine(UploadRun& run, std::string_view command_tail) {
  run.step_code = step::kReadCommandLine;
  std::vector<std::string> words =
      dos::PARSDLIM(dos::UpperCase(WithDosUploadPath(command_tail)), " ", 3);
  if (words.empty()) words.resize(kCommandWords);
  if (words.size() > 3) {
    run.local_mode = words[3] == "LOCAL";
    run.test_mode = words[3] == "TEST";
  }
  run.upload.spec = Word(words, 1);
  run.upload.path = run.upload.spec;
  run.upload.name = dos::PARSEFSP(run.upload.spec).name;
  run.places.home_dir = Word(words, 3);
  const dos::FileSpecParts bbs = dos::PARSEFSP(WithBackslash(Word(words, 2)));
  run.places.bbs_dir = (bbs.drive.empty() ? "" : bbs.drive + ":") + WithBackslash(bbs.directory);

  // A mistyped drive map would send every path somewhere else (C: falls back to the host
  // root), so the run stops before any path is used.
  const std::vector<std::string> problems = dos::DriveMapProblems();
  if (!problems.empty()) {
    run.report_detail = problems.front();
    for (std::size_t i = 1; i < problems.size(); ++i) run.report_detail += "; " + problems[i];
    AbortRun(kStageJump);
  }
}

void ReadPcboardSys(UploadRun& run) {
  run.step_code = step::kLocatePcboardSys;
  const std::string path = run.places.bbs_dir + "PCBOARD.SYS";
  if (!dos::FileExists(path)) AbortRun(kStageJump);
  run.step_code = step::kReadPcboardSys;
  dos::ReadFileResult file = dos::ReadWholeFile(path, dos::DosFile::Kind::kRegularOnly);
  ThrowIfFileError(file.error, path);
  run.caller.pcboard_sys = PcboardSysRecord(file.bytes);
  if (run.local_mode) ApplyLocalMode(run.caller.pcboard_sys);
  run.caller.user_name = FullName(run.caller.pcboard_sys);
  run.caller.conference = ConferenceNumber(run.caller.pcboard_sys);
}

void ChooseConfigFile(UploadRun& run) {
  run.step_code = step::kChooseConfigFile;
  run.places.home_dir = WithBackslash(run.places.home_dir);
  run.places.config_path = run.places.home_dir + ConfigFileName(run.caller.conference);
  if (!dos::FileExists(run.places.config_path))
    run.places.config_path = run.places.home_dir + "SIFT000.CFG";
  if (!dos::FileExists(run.places.config_path)) AbortRun(kStageJump);
}

bool FindUpload(UploadRun& run) {
  // A spec with wildcards would name some other file, which a failure branch could then move or
  // delete: such an upload is not received.
  if (run.upload.spec.find_first_of("*?") != std::string::npos) return false;
  dos::FindBuffer found;
  if (dos::FindFirst(found, run.upload.spec, 0) != 0) return false;
  const dos::FileSpecParts spec = dos::PARSEFSP(run.upload.spec);
  std::string path = spec.drive.empty() ? "" : spec.drive + ":";
  if (!spec.directory.empty()) path += WithBackslash(spec.directory);
  run.upload.path = path + dos::FoundName(found);
  run.upload.date = dos::FoundDate(found);
  return true;
}

// ClaimUpload: an upload on disk is guarded by PCBFail.Txt before anything else is read, so that
// no end of the run, however early, leaves it for the board to post untested. Without an upload
// a fail file of an earlier run goes.
void ClaimUpload(UploadRun& run) {
  run.step_code = step::kClaimUpload;
  if (!FindUpload(run)) {
    RemoveFailFile(run);
    return;
  }
  run.upload.on_disk = true;
  WriteFailFile(run);
}

// CheckPrograms: every program the configuration names, and the runner, can be started; a
// missing one holds the upload before any test relies on it.
void CheckPrograms(UploadRun& run) {
  run.step_code = step::kCheckPrograms;
  dos::DirectoryListings listings;  // the programs mostly share a directory: it is listed once
  for (const ConfiguredProgram& program : ConfiguredPrograms(run.config)) {
    const dos::ProgramCheck check = dos::CheckProgram(program.path, listings);
    if (check.startable) {
      if (program.key == "sshellpath=") run.places.runner_host = check.host_path;
      continue;
    }
    std::string cause = std::string(program.key) + " " + program.path;
    if (!check.host_path.empty()) cause += " (" + check.host_path + ")";
    throw CouldNotTest(cause + ": " + check.error_text, program.path);
  }
}

void PrepareRun(UploadRun& run) {
  run.step_code = step::kPrepareRun;
  const std::optional<std::string> door = dos::GetEnv("PCBDOOR");
  run.door.prodoor = door && dos::UpperCase(*door) == "PRODOOR";
  PrepareWorkDirectory(run);
  run.caller.bell = AlarmOff(run.caller.pcboard_sys) ? '\0' : '\x07';
  if (run.local_mode) run.caller.bell = '\x07';  // the record already says graphics "Y"
}

std::vector<std::string> ReadPcboardDat(UploadRun& run) {
  run.step_code = step::kLocatePcboardDat;
  const std::string path = run.places.bbs_dir + "PCBOARD.DAT";
  if (!dos::FileExists(path)) AbortRun(kStageJump);
  run.step_code = step::kReadPcboardDat;
  std::vector<std::string> lines = ReadTextLines(path);
  LineAt(lines, 30);
  run.caller.node_suffix = NodeSuffix(lines, NodeNumber(run.caller.pcboard_sys));
  const CallerPort port = CallerPortFromLines(lines);
  run.serial.port_kind = port.kind;
  run.serial.port = port.port;
  run.serial.irq = port.irq;
  return lines;
}

}  // namespace

void ShowNotReceived(UploadRun& run) {
  const Colours& colours = run.screen.colours();
  run.screen.SendToCaller(colours.reset + std::string(kClearScreen) + colours.bright_white +
                          run.upload.path + colours.bright_red + run.caller.bell +
                          " was not received.");
  dos::DelaySeconds(1);
}

StartupOutcome Startup(UploadRun& run, std::string_view command_tail) {
  run.step_code = step::kCreateLists;
  run.screen.LocalWrite(kHideCursor);
  run.screen.LocalMoveCursor(1, 1);

  ReadCommandLine(run, command_tail);
  ClaimUpload(run);
  ReadPcboardSys(run);
  ChooseConfigFile(run);
  ReadTesterConfig(run);
  CheckConfiguredPlaces(run);
  PrepareRun(run);

  const std::vector<std::string> pcboard_dat = ReadPcboardDat(run);
  if (!run.door.prodoor) {
    ReadUpdescDescription(run, LineAt(pcboard_dat, 179));
  } else if (!ReadDoorNamDescription(run)) {
    // Untested, the upload stays guarded by PCBFail.Txt in its place for the sysop.
    run.end.early_end = "not listed in $DOOR.NAM";
    run.end.held = true;
    run.end.cause = "the upload is not listed in " + run.door.description_path;
    return StartupOutcome::kEndRun;
  }
  if (run.door.description.empty()) run.door.description = kNoDescription;

  run.places.caller_log_path = LineAt(pcboard_dat, 30) + run.caller.node_suffix;
  run.places.caller_log_known = true;
  run.caller.graphics = GraphicsOn(run.caller.pcboard_sys);
  run.screen.SetGraphics(run.caller.graphics);
  run.step_code = step::kLocateCallerLog;
  if (!dos::FileExists(run.places.caller_log_path)) AbortRun(kStageJump);

  OpenCallerLine(run);

  run.step_code = step::kDrawFrame;
  run.screen.DrawFrame(run.config.bbsname);
  if (run.upload.path.find_first_of("*?") != std::string::npos ||
      !dos::FileExists(run.upload.path)) {
    ShowNotReceived(run);
    run.end.early_end = "was not received";
    run.upload.on_disk = false;  // nothing left to guard or to hold
    RemoveFailFile(run);
    return StartupOutcome::kEndRun;
  }
  run.upload.name = dos::PARSEFSP(run.upload.path).name;
  run.upload.base_name = run.upload.name.substr(0, run.upload.name.find('.'));
  run.upload.extension =
      run.upload.name.find('.') == std::string::npos
          ? std::string(3, ' ')
          : run.upload.name.substr(run.upload.name.size() -
                                   std::min<std::size_t>(3, run.upload.name.size()));
  run.screen.ShowUploadName(run.upload.name);
  if (run.local_mode) run.caller.user_name = kLocalUserName;
  run.screen.ShowUserName(run.caller.user_name);

  run.step_code = step::kShowUpload;
  run.screen.ShowDescription(run.door.description);
  run.screen.PlaceCursorAfterUserName(run.caller.user_name);
  CheckPrograms(run);
  return StartupOutcome::kTestUpload;
}

}  // namespace sift
