// libFuzzer target for the configuration file of sift, as sift reads it and as svalid checks it.
//
// Input: the file's bytes, written onto the scratch drive as C:\SIFT000.CFG (a fail directory it
// names is made there too).
//
// Checks: a read ends only for a missing or empty key (error 0) or a number out of range (error
// 6) and otherwise gives every key; upper-cased values hold no lower-case letter, msgdir= ends
// in "\", the extension flags agree with the list; sift and svalid take the same value from
// every line that is no yes or no word; svalid's report file is the report of those lines, with
// its last line as the summary.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/strlib.h"
#include "dosservices/text_lines.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "fuzz/scratch_drive.h"
#include "sift/config/config_keys.h"
#include "sift/config/tester_config.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "tools/svalid.h"

namespace {

using fuzz_support::Require;

using sift::TesterConfig;

// The values that normalisation upper-cases (every text value but bbsname=).
constexpr std::array<std::string TesterConfig::*, 9> kUpperCased = {
    &TesterConfig::faildir,  &TesterConfig::tcanpath, &TesterConfig::msgdir,
    &TesterConfig::zipparms, &TesterConfig::scanpath, &TesterConfig::okextensions,
    &TesterConfig::crcpath,  &TesterConfig::lstpath,  &TesterConfig::pixspecparms,
};

bool IsYesOrNoWord(std::string_view raw) {
  static constexpr std::array<std::string_view, 13> kWords = {
      "yes", "y",       "enable",   "enabled", "true", "on",  "no",
      "n",   "disable", "disabled", "false",   "off",  "none"};
  const std::string lower = dos::LowerCase(raw);
  return std::find(kWords.begin(), kWords.end(), lower) != kWords.end();
}

void CheckConfig(const TesterConfig& config) {
  for (std::string TesterConfig::*field : kUpperCased) {
    Require(dos::UpperCase(config.*field) == config.*field, "values but bbsname= are upper-cased");
  }
  Require(!config.msgdir.empty() && config.msgdir.back() == '\\', "msgdir= ends in \"\\\"");
  const bool star = std::find(config.ok_extensions.begin(), config.ok_extensions.end(), "*") !=
                    config.ok_extensions.end();
  Require(config.accept_all == star, "every extension is accepted exactly with an entry \"*\"");
  Require(!config.gif_enabled || !config.pixspecpath.empty(), "GIFs are tested only by a program");
  for (const sift::ConfiguredProgram& program : sift::ConfiguredPrograms(config)) {
    Require(!program.path.empty() && program.path.find(' ') == std::string::npos &&
                !sift::ProgramKey(config, program.path).empty(),
            "a configured program is one word, named by its key");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz_support::AsBytes(data, size);
  const fuzz_support::ScratchDrive& drive = fuzz_support::ScratchDrive::Get();
  drive.Clear();
  drive.Write("SIFT000.CFG", bytes);
  const std::vector<std::string> lines = dos::SplitTextLines(bytes);

  // svalid: its report of the lines, on the drive and as shown.
  const tools::SvalidOutcome outcome = tools::RunSvalid("C:\\SIFT000.CFG");
  Require(outcome.exit_code == 0 && outcome.message.empty(), "svalid writes its report");
  const std::string report = tools::BuildReport(lines);
  Require(drive.Read("SVALID.RPT") == report, "the report file is the report of the lines");
  Require(report.ends_with(outcome.summary + "\r\n") &&
              outcome.summary.starts_with(std::to_string(tools::kSvalidKeys.size()) +
                                          " keys checked: "),
          "the report ends with the summary that svalid shows");

  // sift stops at a 201st line before it looks up a key.
  if (lines.size() <= sift::kMaxConfigLines) {
    std::string_view last_key;
    sift::ConfigReadEvents events;
    events.looking_up = [&](std::string_view key) { last_key = key; };
    try {
      CheckConfig(sift::ParseTesterConfig(lines, events));
    } catch (const sift::RunAbort& abort) {
      const std::optional<std::string> raw = sift::FindKeyValue(lines, last_key);
      const bool number_key =
          last_key == "handshake=" || last_key == "agedays=" || last_key == "scanerrorlevel=";
      Require((abort.error_number() == sift::kStageJump && (!raw || raw->empty())) ||
                  (abort.error_number() == sift::kOverflow && number_key),
              "a read ends only for a missing or empty key, or a number out of range");
    }
  }

  // Both readers take the same value from a line, yes and no words apart.
  for (std::string_view key : sift::kConfigKeys) {
    const std::optional<std::string> raw = sift::FindKeyValue(lines, key);
    const std::string checked = tools::FindKeyValue(lines, key);
    Require(raw || checked.empty(), "svalid finds no value where sift finds no line");
    Require(
        !raw || raw->empty() || IsYesOrNoWord(*raw) || sift::NormaliseValue(key, *raw) == checked,
        "sift and svalid take the same value from a line");
  }
  return 0;
}
