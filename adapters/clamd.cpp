#include "adapters/clamd.h"

#include <fstream>
#include <sstream>

#include "adapters/scan_options.h"
#include "dosservices/process.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

constexpr int kPingLimitMs = 5000;

bool Yes(const std::string& value) {
  return value == "yes" || value == "Yes" || value == "YES" || value == "true" || value == "1";
}

}  // namespace

fs::path ClamdConfigPath() {
  if (std::optional<std::string> path = dos::GetEnv("SIFT_CLAMD_CONFIG")) return *path;
  return "/etc/clamav/clamd.conf";
}

std::optional<ClamdSettings> ReadClamdConfig(const fs::path& config) {
  std::ifstream in(config);
  if (!in) return std::nullopt;
  ClamdSettings settings;
  settings.config = config;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    std::string value;
    words >> key >> value;
    if (key.empty() || key[0] == '#') continue;
    if (key == "LocalSocket") settings.local_socket = !value.empty();
    if (key == "DatabaseDirectory" && !value.empty()) settings.database_dir = value;
    if (key == "AlertExceedsMax") settings.alerts_exceeded_limits = Yes(value);
    if (key == "DisableCache") settings.cache_disabled = Yes(value);
    if (key == "MaxFileSize") settings.max_file_bytes = ParseScanSize(value).value_or(0);
    if (key == "MaxScanSize") settings.max_scan_bytes = ParseScanSize(value).value_or(0);
  }
  return settings;
}

std::optional<std::string> FailsClosedProblem(const ClamdSettings& settings) {
  if (!settings.alerts_exceeded_limits) return "\"AlertExceedsMax yes\" is missing";
  if (!settings.cache_disabled) return "\"DisableCache yes\" is missing";
  if (settings.max_file_bytes <= settings.max_scan_bytes || settings.max_scan_bytes == 0) {
    return "MaxFileSize is not above MaxScanSize";
  }
  return std::nullopt;
}

bool ClamdAnswers(const ClamdSettings& settings) {
  dos::HostRunOptions options;
  options.stdout_path = "/dev/null";
  options.stderr_to_stdout = true;
  dos::RunLimits limits;
  limits.time_limit_ms = kPingLimitMs;
  dos::BoundedRunResult run = dos::RunHostProgramBounded(
      {"clamdscan", "--config-file=" + settings.config.string(), "--ping", "1"}, options, limits);
  return run.stopped == dos::RunStop::kNone && run.result == 0;
}

}  // namespace adapters
