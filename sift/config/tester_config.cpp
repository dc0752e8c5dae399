/*
 * Parses a configuration file's lines into TesterConfig. Each key of kConfigKeys is looked up in
 * turn, its value normalised, then stored as a number or through the text-field table. Because the
 * keys are handled in kConfigKeys order, pixspecpath= is already stored when okextensions= decides
 * whether GIF files are enabled. A missing or empty key ends the run.
 */
#include "sift/config/tester_config.h"

#include <algorithm>
#include <array>

#include "dosservices/parsdlim.h"
#include "dosservices/strlib.h"
#include "dosservices/trim.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/text/leading_number.h"

namespace sift {

namespace {

// The words are compared after lower-casing, so "YES" and "On" count too.
constexpr std::array<std::string_view, 6> kYesWords = {"yes",     "y",    "enable",
                                                       "enabled", "true", "on"};
constexpr std::array<std::string_view, 7> kNoWords = {"no",    "n",   "disable", "disabled",
                                                      "false", "off", "none"};

bool IsOneOf(std::string_view word, const auto& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// TextField: the member that holds a text key (every key but the three numbers).
std::string TesterConfig::*TextField(std::string_view key) {
  // Each text key is tied to the TesterConfig member that stores it. The three numeric keys are
  // handled before this table is consulted.
  struct TextKey {
    std::string_view key;
    std::string TesterConfig::*field;
  };
  static constexpr TextKey kTextKeys[] = {
      {"bbsname=", &TesterConfig::bbsname},
      {"faildir=", &TesterConfig::faildir},
      {"tcanpath=", &TesterConfig::tcanpath},
      {"dizindesc=", &TesterConfig::dizindesc},
      {"dateindesc=", &TesterConfig::dateindesc},
      {"filesindesc=", &TesterConfig::filesindesc},
      {"sendusermsg=", &TesterConfig::sendusermsg},
      {"sendsysopmsg=", &TesterConfig::sendsysopmsg},
      {"sendmsgtomain=", &TesterConfig::sendmsgtomain},
      {"msgdir=", &TesterConfig::msgdir},
      {"commentpath=", &TesterConfig::commentpath},
      {"dizincomment=", &TesterConfig::dizincomment},
      {"addfilepath=", &TesterConfig::addfilepath},
      {"zippath=", &TesterConfig::zippath},
      {"zipparms=", &TesterConfig::zipparms},
      {"unzippath=", &TesterConfig::unzippath},
      {"unzipparms=", &TesterConfig::unzipparms},
      {"lhapath=", &TesterConfig::lhapath},
      {"arjpath=", &TesterConfig::arjpath},
      {"tdcheckpath=", &TesterConfig::tdcheckpath},
      {"scanpath=", &TesterConfig::scanpath},
      {"scanparms=", &TesterConfig::scanparms},
      {"sshellpath=", &TesterConfig::sshellpath},
      {"recompath=", &TesterConfig::recompath},
      {"delfpath=", &TesterConfig::delfpath},
      {"pixspecpath=", &TesterConfig::pixspecpath},
      {"pixspecparms=", &TesterConfig::pixspecparms},
      {"zdcspath=", &TesterConfig::zdcspath},
      {"okextensions=", &TesterConfig::okextensions},
      {"crcpath=", &TesterConfig::crcpath},
      {"lstpath=", &TesterConfig::lstpath},
  };
  for (const TextKey& entry : kTextKeys) {
    if (entry.key == key) return entry.field;
  }
  AbortRun(kIllegalFunctionCall);  // a key of kConfigKeys without a field: a programming slip
}

}  // namespace

std::optional<std::string> FindKeyValue(const std::vector<std::string>& lines,
                                        std::string_view key) {
  std::optional<std::string> value;
  for (const std::string& line : lines) {
    // Lines shorter than the key cannot hold it and would cut the compared prefix short.
    if (line.size() < key.size()) continue;
    // Only the start of the line is lower-cased and compared, so the key must stand at column 1,
    // in any case.
    if (dos::LowerCase(std::string_view(line).substr(0, key.size())) != key) continue;
    // Every matching line overwrites the value, so the last occurrence of a key wins. The value is
    // everything after the first "=".
    value = line.substr(line.find('=') + 1);
  }
  return value;
}

std::string NormaliseValue(std::string_view key, std::string_view raw_value) {
  const std::string lower = dos::LowerCase(raw_value);
  std::string value;
  // The yes/no words are checked first, so even bbsname= "Yes" becomes "Y" and "off" becomes
  // empty.
  if (IsOneOf(lower, kYesWords)) {
    value = "Y";
  } else if (IsOneOf(lower, kNoWords)) {
    value.clear();
  } else if (key == "bbsname=") {
    // Only bbsname= keeps its own case; every other value is upper-cased.
    value = raw_value;
  } else {
    value = dos::UpperCase(raw_value);
  }
  // Trimming comes last, so " on" is not a yes word but stays " ON" trimmed to "ON".
  return std::string(dos::Trim(value));
}

ExtensionList ParseOkExtensions(std::string_view value, bool pixspec_configured) {
  ExtensionList list;
  if (value.find(';') != std::string_view::npos) {
    list.entries = dos::PARSDLIM(value, ";", 3);
  } else {
    list.entries.emplace_back(value);
  }
  for (std::string& entry : list.entries) {
    // One leading dot is dropped, so ".ZIP" and "ZIP" are the same entry.
    if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
    if (entry == "*") list.accept_all = true;
    // GIF is enabled by "GIF" or "*" only when a pixspec path is set.
    if ((entry == "GIF" || entry == "*") && pixspec_configured) list.gif_enabled = true;
  }
  return list;
}

TesterConfig ParseTesterConfig(const std::vector<std::string>& lines,
                               const ConfigReadEvents& events) {
  TesterConfig config;
  for (std::string_view key : kConfigKeys) {
    if (events.looking_up) events.looking_up(key);
    const std::optional<std::string> raw = FindKeyValue(lines, key);
    // The test is on the raw text, so a value like "no" passes here and is stored empty after
    // normalising.
    if (!raw || raw->empty()) AbortRun(kStageJump);
    std::string value = NormaliseValue(key, *raw);

    if (key == "handshake=") {
      // The three numbers take the leading number of the value and are rounded into their integer
      // widths.
      config.handshake = RoundToInt16(LeadingNumber(value));
    } else if (key == "agedays=") {
      config.agedays = RoundToInt32(LeadingNumber(value));
    } else if (key == "scanerrorlevel=") {
      config.scanerrorlevel = RoundToInt16(LeadingNumber(value));
    } else {
      // msgdir= always ends in a backslash, so "C:\MSG" becomes "C:\MSG\" and an emptied value
      // becomes "\".
      if (key == "msgdir=" && (value.empty() || value.back() != '\\')) {
        value += '\\';
      } else if (key == "okextensions=") {
        ExtensionList list = ParseOkExtensions(value, !config.pixspecpath.empty());
        config.ok_extensions = std::move(list.entries);
        config.accept_all = list.accept_all;
        config.gif_enabled = list.gif_enabled;
      }
      // okextensions= is also kept as its text besides the parsed list.
      config.*TextField(key) = std::move(value);
    }
  }
  return config;
}

std::vector<ConfiguredProgram> ConfiguredPrograms(const TesterConfig& config) {
  // The keys whose values name an external program; parameter keys are not included.
  const std::array<ConfiguredProgram, 11> all = {{
      {"sshellpath=", config.sshellpath},
      {"zippath=", config.zippath},
      {"unzippath=", config.unzippath},
      {"lhapath=", config.lhapath},
      {"arjpath=", config.arjpath},
      {"tdcheckpath=", config.tdcheckpath},
      {"scanpath=", config.scanpath},
      {"recompath=", config.recompath},
      {"delfpath=", config.delfpath},
      {"pixspecpath=", config.pixspecpath},
      {"zdcspath=", config.zdcspath},
  }};
  std::vector<ConfiguredProgram> set;
  for (const ConfiguredProgram& program : all) {
    // The runner's value may carry its own words; only the program is checked.
    std::string path = program.path.substr(0, program.path.find(' '));
    // A value that is empty or begins with a blank names no program and is left out.
    if (!path.empty()) set.push_back({program.key, std::move(path)});
  }
  return set;
}

std::string_view ProgramKey(const TesterConfig& config, std::string_view path) {
  for (const ConfiguredProgram& program : ConfiguredPrograms(config)) {
    // Both sides are cut at the first blank before comparing. The first matching key wins, and no
    // match gives an empty key.
    if (program.path == path.substr(0, path.find(' '))) return program.key;
  }
  return {};
}

std::string ConfigFileName(int conference) {
  const std::string number = std::to_string(conference);
  // Numbers are zero-padded to three digits, so conference 7 gives "SIFT007.CFG". Any number of
  // four or more characters falls back to "SIFT000.CFG".
  if (number.size() > 3) return "SIFT000.CFG";
  return "SIFT" + std::string(3 - number.size(), '0') + number + ".CFG";
}

}  // namespace sift
