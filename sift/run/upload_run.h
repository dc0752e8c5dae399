// UploadRun: the one record of a run of sift, created at start and kept until exit.
//
// Every stage stores its step code here before it acts, so that the error report can name the
// stage that failed. The test stages of the sequence add their own fields beside these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dosservices/serial.h"
#include "sift/screen/caller_screen.h"
#include "sift/run/run_tool.h"
#include "sift/config/tester_config.h"

namespace sift {

// The description shown when no description file was found.
inline constexpr std::string_view kNoDescription = "LOCAL mode, or no description found";

struct UploadRun {
  UploadRun() = default;
  // A run whose local console output goes to `console` (tests).
  explicit UploadRun(CallerScreen::ConsoleSink console) : screen(std::move(console)) {}
  UploadRun(const UploadRun&) = delete;
  UploadRun& operator=(const UploadRun&) = delete;

  // Run.
  int step_code = 0;
  bool local_mode = false;
  bool test_mode = false;
  bool carrier_lost = false;  // the carrier check at step 900 found no carrier
  std::string config_key;     // the key under lookup at step 520 (named by the error report)

  // Places.
  std::string bbs_dir;   // always ends with "\"
  std::string home_dir;  // ends with "\" from step 500 on
  std::string config_path;
  std::string work_dir;  // empty until step 600
  std::string caller_log_path;
  bool caller_log_known = false;  // set just before step 820

  // Upload.
  std::string upload_spec;  // command-line word 1, upper-cased
  std::string upload_path;
  std::string upload_name;
  std::string base_name;
  std::string extension;    // the name's last three characters, three blanks without a "."
  std::string upload_date;  // MM-DD-YYYY of the upload as found at start
  std::string version = "2.0";

  // Caller.
  std::string pcboard_sys;  // the 144-byte record, changed in memory in local mode
  std::string user_name;    // 25 characters, blank-padded
  std::string node_suffix;
  int conference = 0;
  bool graphics = false;
  char bell = '\x07';

  // Door.
  bool prodoor = false;
  std::string description_path;
  std::string description;
  std::vector<std::string> description_lines;
  bool no_description = false;

  // Serial.
  int port_kind = 0;  // 0 the UART, 1 the FOSSIL driver
  int port = 0;       // 0 none
  int irq = 0;
  std::unique_ptr<dos::CallerLine> caller_line;  // set while the line is open

  TesterConfig config;
  ToolRun tool;

  // The caller screen; declared after the line it points to, so it goes first.
  CallerScreen screen;
};

}  // namespace sift
