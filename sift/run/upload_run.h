// UploadRun: the one record of a run of sift, created at start and kept until exit, in small
// named parts: places, upload, caller, door, serial line and test outcome.
//
// Every stage stores its step code here before it acts (step_codes.h), so that the error report
// can name the stage that failed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archives/archive_kind.h"
#include "dosservices/directory_lock.h"
#include "dosservices/serial.h"
#include "dosservices/tool_report_file.h"
#include "sift/config/tester_config.h"
#include "sift/run/run_tool.h"
#include "sift/screen/caller_screen.h"

namespace sift {

// The description shown when no description file was found.
inline constexpr std::string_view kNoDescription = "LOCAL mode, or no description found";

// Where the run's files are.
struct RunPlaces {
  std::string bbs_dir;   // always ends with "\"
  std::string home_dir;  // ends with "\" from step 500 on
  std::string config_path;
  std::string work_dir;  // empty until step 600
  // Locked once this run has made the work directory, until it is removed: only then may it be
  // emptied and removed, and only while the name still leads to that very directory.
  dos::DirectoryLock work_dir_lock;
  // The runner's host path as the start-up check found it; empty until then. Every tool starts
  // through it, so it is looked up once.
  std::string runner_host;
  // What the work directory must never be nor hold (the board's directories, the drive roots),
  // as real host paths: looked up when the work directory is first prepared, held to at its end.
  struct KeptPlace {
    std::string what;
    std::filesystem::path host;
  };
  std::vector<KeptPlace> kept_places;
  std::string caller_log_path;
  bool caller_log_known = false;  // set just before step 820
};

// The upload as found at start.
struct UploadFacts {
  std::string spec;  // command-line word 1, upper-cased
  std::string path;
  std::string name;
  std::string base_name;
  std::string extension;  // the name's last three characters, three blanks without a "."
  std::string date;       // MM-DD-YYYY of the upload as found at start
  // Found on disk at start: from then on PCBFail.Txt keeps the board from posting it until the
  // run decides a pass.
  bool on_disk = false;
  std::string moved_to;  // its path in the fail directory once moved there
};

// UploadPathNow: where the upload is now: in the fail directory once moved, else in its place.
inline const std::string& UploadPathNow(const UploadFacts& upload) {
  return upload.moved_to.empty() ? upload.path : upload.moved_to;
}

// Who is calling, from PCBOARD.SYS and PCBOARD.DAT.
struct CallerFacts {
  std::string pcboard_sys;  // the 144-byte record, changed in memory in local mode
  std::string user_name;    // 25 characters, blank-padded
  std::string node_suffix;
  int conference = 0;
  bool graphics = false;
  char bell = '\x07';
};

// What the door hands over: the door type and the upload's description.
struct DoorFacts {
  bool prodoor = false;
  std::string description_path;
  std::string description;
  std::vector<std::string> description_lines;
  bool no_description = false;
};

// The caller's serial line.
struct SerialLine {
  int port_kind = 0;  // 0 the UART, 1 the FOSSIL driver
  int port = 0;       // 0 none
  int irq = 0;
  bool carrier_lost = false;              // the carrier check at step 900 found no carrier
  std::unique_ptr<dos::CallerLine> line;  // set while the line is open
};

// What the test sequence finds out about the upload, and the failure that ends it.
struct TestOutcome {
  // The archive type (none for an upload not tested as an archive); self_extracting with a type
  // for an EXE.
  archives::ArchiveKind archive = archives::ArchiveKind::kNone;
  bool self_extracting = false;
  bool untested_accept = false;  // an accepted format that is not tested as an archive
  std::string newest_date;       // MM-DD-YYYY of the newest member, empty when none
  std::string oldest_date;       // MM-DD-YYYY of the oldest member, empty when none
  std::int16_t member_count = 0;
  bool embedded = false;              // the embedded-archive test unpacked something
  std::string trashcan_entry;         // the matched trashcan entry, upper-cased, without quotes
  std::int16_t duplicate_result = 0;  // the duplicate checker's exit code (2 or 3 on a refusal)
  std::string fail_reason;            // the one-line reason written into the upload description
  std::string pass_fail;              // "FAILED" once a failure branch sets it (@SPASSFAIL@)
  std::string failed_test;            // the failed test's name (@SFAILREASON@)
  bool banner = false;        // the comment stage chose the pass banner (commentpath= SIFTER)
  std::string template_name;  // the message template a failure branch posts
  std::string refusal;        // what refused the upload, for the log line; empty unless refused
  std::vector<std::string> virus_names;  // what the scanner named
  std::string duplicate_match;           // the known file a duplicate matched
  std::string duplicate_check_problem;   // why the duplicate check could not run (exit 5)
};

// VirusNames: the names the scanner gave, joined with ", " as every record shows them.
inline std::string VirusNames(const std::vector<std::string>& virus_names) {
  std::string text;
  for (const std::string& name : virus_names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// How the run ended, for its one line in the system log (run_log.h).
struct RunEnd {
  std::string early_end;  // why the run ended without tests ("was not received", ...)
  bool reported = false;  // the error report was made
  int error_number = 0;   // of the first report
  int report_step = 0;    // the step code of the first report
  std::string step_description;
  std::string file_problem;  // a file error: "file DOS (host): host error text"
  // When the failing path's drive is one DOSDRIVES does not map: what became of it
  // ("DOSDRIVES is not set: C: is the host root /"); empty otherwise.
  std::string drive_note;
  std::string cause;    // why a test could not be carried out (key, program, host, errno)
  bool held = false;    // the upload is held for the sysop
  bool passed = false;  // every test ran and none refused
};

struct UploadRun {
  UploadRun() = default;
  // A run whose local console output goes to `console` (tests).
  explicit UploadRun(CallerScreen::ConsoleSink console) : screen(std::move(console)) {}
  UploadRun(const UploadRun&) = delete;
  UploadRun& operator=(const UploadRun&) = delete;

  int step_code = 0;  // named in step_codes.h
  bool local_mode = false;
  bool test_mode = false;
  std::string config_key;  // the key under lookup at step 520 (named by the error report)
  // One more line for the error report, naming what was refused (a work directory that sift
  // must not empty, a bad DOSDRIVES); empty for most reports.
  std::string report_detail;
  std::string version = "2.0";

  RunPlaces places;
  UploadFacts upload;
  CallerFacts caller;
  DoorFacts door;
  SerialLine serial;
  TestOutcome outcome;
  RunEnd end;

  TesterConfig config;
  ToolRun tool;
  dos::ToolReportFile tool_report;  // what the tools say besides their exit codes

  // The caller screen; declared after the line it points to, so it goes first.
  CallerScreen screen;
};

}  // namespace sift
