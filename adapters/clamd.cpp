/*
 * Reads a clamd configuration file, checks that its settings make the daemon refuse what it cannot
 * scan in full, and pings the daemon on its local socket. ReadClamdConfig walks the file line by
 * line into a ClamdSettings. FailsClosedProblems turns that struct's switches and size limits into
 * readable complaints, and ClamdAnswers uses its socket path. ClamdConfigPath picks the file, with
 * the environment first.
 */
#include "adapters/clamd.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "adapters/scan_options.h"
#include "dosservices/local_socket.h"
#include "dosservices/process.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

// Time limit in milliseconds handed to AskLocalSocket for the ping.
constexpr int kPingLimitMs = 5000;

// Lowercases ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

ClamdSettings::Switch ReadSwitch(const std::string& value) {
  const std::string word = Lower(value);
  // `written` keeps the value as given so a refused one can be quoted back; `on` stays empty
  // unless a boolean word matches, e.g. "YES" gives true, "On" gives nothing.
  ClamdSettings::Switch result{.on = std::nullopt, .written = value};
  if (word == "yes" || word == "true" || word == "1") result.on = true;
  if (word == "no" || word == "false" || word == "0") result.on = false;
  return result;
}

// SwitchProblem: why a boolean that must be on is not, with the line that mends it.
std::optional<std::string> SwitchProblem(const ClamdSettings::Switch& setting,
                                         const std::string& name) {
  // Only a value read as true passes; absent, non-boolean and false values each get their own
  // message.
  if (setting.on.value_or(false)) return std::nullopt;
  const std::string wanted = "\"" + name + " yes\"";
  // Empty when the line is absent, or when it holds the key with no value.
  if (setting.written.empty()) return wanted + " is missing";
  // Here the value was written but is no boolean word, e.g. "DisableCache maybe".
  if (!setting.on) {
    return name + " \"" + setting.written + "\" is not yes or no (clamd refuses it); " + wanted +
           " is needed";
  }
  // The remaining case is an explicit false, e.g. "DisableCache is no; \"DisableCache yes\" is
  // needed".
  return name + " is " + setting.written + "; " + wanted + " is needed";
}

}  // namespace

fs::path ClamdConfigPath() {
  // The environment variable overrides the default path whenever it is set.
  if (std::optional<std::string> path = dos::GetEnv("SIFT_CLAMD_CONFIG")) return *path;
  return "/etc/clamav/clamd.conf";
}

std::optional<ClamdSettings> ReadClamdConfig(const fs::path& config) {
  std::ifstream in(config);
  if (!in) return std::nullopt;
  ClamdSettings settings;
  settings.config = config;
  std::string line;
  // Each matching line assigns again, so a key given twice keeps its last value.
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    std::string value;
    // Only the first two whitespace-separated words are read; anything after the value is ignored.
    words >> key >> value;
    // Blank lines and lines whose first word starts with '#' are skipped.
    if (key.empty() || key[0] == '#') continue;
    if (key == "LocalSocket") {
      // A LocalSocket line without a value turns the socket off rather than keeping an earlier
      // one.
      settings.local_socket = !value.empty();
      settings.local_socket_path = value;
    }
    if (key == "DatabaseDirectory" && !value.empty()) settings.database_dir = value;
    if (key == "AlertExceedsMax") settings.alerts_exceeded_limits = ReadSwitch(value);
    if (key == "DisableCache") settings.cache_disabled = ReadSwitch(value);
    // A size that ParseScanSize rejects becomes 0, which FailsClosedProblems then reports.
    if (key == "MaxFileSize") settings.max_file_bytes = ParseScanSize(value).value_or(0);
    if (key == "MaxScanSize") settings.max_scan_bytes = ParseScanSize(value).value_or(0);
  }
  return settings;
}

std::vector<std::string> FailsClosedProblems(const ClamdSettings& settings) {
  std::vector<std::string> problems;
  if (auto problem = SwitchProblem(settings.alerts_exceeded_limits, "AlertExceedsMax")) {
    problems.push_back(*problem);
  }
  if (auto problem = SwitchProblem(settings.cache_disabled, "DisableCache")) {
    problems.push_back(*problem);
  }
  // clamd reads a scan limit of 0 as no limit at all.
  if (settings.max_scan_bytes == 0) {
    problems.push_back("MaxScanSize is 0 (no limit); \"MaxScanSize 400M\" is needed");
  } else if (settings.max_file_bytes <= settings.max_scan_bytes) {
    problems.push_back("MaxFileSize (" + std::to_string(settings.max_file_bytes) +
                       " bytes) is not above MaxScanSize (" +
                       std::to_string(settings.max_scan_bytes) +
                       " bytes); \"MaxFileSize\" must be larger, e.g. \"MaxScanSize 400M\" with "
                       "\"MaxFileSize 401M\"");
  }
  return problems;
}

bool ClamdAnswers(const ClamdSettings& settings) {
  // Without a local socket there is nothing to ask.
  if (!settings.local_socket) return false;
  // clamd's own protocol: a command with a "z" in front ends with a NUL, and so does the answer.
  constexpr std::string_view kPing("zPING\0", 6);
  // Only an answer equal to "PONG" counts; a timeout or any other reply is false.
  return dos::AskLocalSocket(settings.local_socket_path, kPing, kPingLimitMs) == "PONG";
}

}  // namespace adapters
