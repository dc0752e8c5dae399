#include "adapters/clamd.h"

#include <fstream>
#include <sstream>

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
  }
  return settings;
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
