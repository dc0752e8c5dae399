// The ClamAV daemon, when the board runs one.
//
// Scanning through clamd spares loading the signature database for every upload (seconds with a
// full database). The virus-scan adapter uses it when its configuration file (SIFT_CLAMD_CONFIG,
// default /etc/clamav/clamd.conf) names a local socket, alerts on exceeded limits
// ("AlertExceedsMax yes", so that it fails closed as clamscan does here) and the daemon answers
// a ping; the client passes open files to it (--fdpass), so the daemon's user need not read the
// work directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace adapters {

struct ClamdSettings {
  std::filesystem::path config;                            // the configuration file
  std::filesystem::path database_dir = "/var/lib/clamav";  // DatabaseDirectory
  bool local_socket = false;                               // LocalSocket is set
  bool alerts_exceeded_limits = false;                     // AlertExceedsMax yes
};

// ClamdConfigPath: SIFT_CLAMD_CONFIG, else /etc/clamav/clamd.conf.
std::filesystem::path ClamdConfigPath();

// ReadClamdConfig: the settings of a clamd configuration file; nothing when it cannot be read.
std::optional<ClamdSettings> ReadClamdConfig(const std::filesystem::path& config);

// ClamdAnswers: true when the daemon of this configuration answers a ping within a few seconds.
bool ClamdAnswers(const ClamdSettings& settings);

}  // namespace adapters
