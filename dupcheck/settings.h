// Where the checker keeps its index and how it judges, from the environment.
//
//   variable            meaning                                             default
//   SIFT_DUPINDEX       the index database: a host path, or a DOS path      DUPINDEX.DB in the
//                       when it starts with a drive letter ("C:\..."), an   installation's data
//                       SQLite file; or a PostgreSQL server, as a libpq     directory, see
//                       connection URI (postgresql://... or postgres://)    index_location.h
//   SIFT_DUPTHRESHOLD   share of members (percent, 1-100) in one known      75
//                       archive that makes an upload a partial duplicate
//   SIFT_EXTRACT_LIMIT  the most bytes an LZH archive may unpack to         as the adapters
//                                                                           (extract_limit.h)
//
// SIFT_EXTRACT_LIMIT has one reader and one default for the adapters and the checker
// (dosservices/extract_limit.h), so an archive that the adapters unpack is unpacked here too. A
// value that is set but not valid is an error, never silently replaced by the default.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "dupcheck/index_address.h"

namespace dupcheck {

struct Settings {
  IndexAddress index;
  int threshold_percent = 75;
  // The cap that holds for every archive; each LZH archive is also held to its own (lzh_unpack.h).
  std::uint64_t extract_cap_bytes = 0;
  std::filesystem::path lha_program;  // dos-lha beside this program
};

struct SettingsResult {
  std::string error;  // empty when every variable was valid
  Settings settings;
};

// SettingsFromEnvironment: the settings as the table above.
SettingsResult SettingsFromEnvironment();

}  // namespace dupcheck
