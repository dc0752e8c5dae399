// The ClamAV daemon, when the board runs one.
//
// Scanning through clamd spares loading the signature database for every upload (seconds with a
// full database). The virus-scan adapter uses it when its configuration file (SIFT_CLAMD_CONFIG,
// default /etc/clamav/clamd.conf) names a local socket, fails closed as clamscan does here
// (see FailsClosedProblem), and the daemon answers
// a ping, keeps no cache of clean files ("DisableCache yes") and has a file limit above its scan
// limit ("MaxFileSize" above "MaxScanSize", see scan_options.h); the client passes open files to it
// (--fdpass), so the daemon's user need not read the work directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace adapters {

struct ClamdSettings {
  std::filesystem::path config;                            // the configuration file
  std::filesystem::path database_dir = "/var/lib/clamav";  // DatabaseDirectory
  bool local_socket = false;                               // LocalSocket is set
  std::filesystem::path local_socket_path;                 // and where it is
  // A boolean setting as clamd reads it: yes/true/1 or no/false/0 in any case; anything else
  // is a value clamd itself refuses, kept to name it.
  struct Switch {
    std::optional<bool> on;  // nothing when the line is absent or its value is not a boolean
    std::string written;     // the value as the file gives it, empty when absent
  };
  Switch alerts_exceeded_limits;                // AlertExceedsMax
  Switch cache_disabled;                        // DisableCache
  std::uint64_t max_file_bytes = 100ull << 20;  // MaxFileSize
  std::uint64_t max_scan_bytes = 400ull << 20;  // MaxScanSize
};

// FailsClosedProblems: every reason why the daemon would pass what it cannot scan in full, each
// naming the setting and the line that mends it; empty when it would not.
std::vector<std::string> FailsClosedProblems(const ClamdSettings& settings);

// ClamdConfigPath: SIFT_CLAMD_CONFIG, else /etc/clamav/clamd.conf.
std::filesystem::path ClamdConfigPath();

// ReadClamdConfig: the settings of a clamd configuration file; nothing when it cannot be read.
std::optional<ClamdSettings> ReadClamdConfig(const std::filesystem::path& config);

// ClamdAnswers: true when the daemon of this configuration answers a ping on its local socket
// within a few seconds (asked here, not by starting clamdscan: one program run less per scan).
bool ClamdAnswers(const ClamdSettings& settings);

}  // namespace adapters
