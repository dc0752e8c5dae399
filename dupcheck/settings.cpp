/*
 * Builds the checker's settings from the environment: defaults beside the running program (dos-lha
 * and the default index file), replaced by SIFT_DUPINDEX and SIFT_DUPTHRESHOLD when set, then the
 * extract cap. Each invalid value assigns result.error, so the last one found is the one reported,
 * and the settings are filled in either way.
 */
#include "dupcheck/settings.h"

#include <charconv>
#include <optional>

#include "dosservices/dospath.h"
#include "dosservices/extract_limit.h"
#include "dosservices/process.h"
#include "dupcheck/index_location.h"

namespace dupcheck {

namespace fs = std::filesystem;

namespace {

// Plain decimal digits only: "75" gives 75, while "", "+75", "75%" or a value past the uint64
// range give nullopt.
std::optional<std::uint64_t> Digits(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool HasDriveLetter(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

}  // namespace

SettingsResult SettingsFromEnvironment() {
  SettingsResult result;
  Settings& s = result.settings;
  const fs::path program_dir = dos::HostProgramPath().parent_path();
  s.lha_program = program_dir / "dos-lha";
  s.index = IndexAddress::File(DefaultIndexPath(program_dir));
  if (std::optional<std::string> db = dos::GetEnv("SIFT_DUPINDEX")) {
    if (db->empty()) {
      result.error = "SIFT_DUPINDEX is empty";
    } else if (IsServerUri(*db)) {
      s.index = IndexAddress::Server(*db);
    } else if (HasDriveLetter(*db)) {
      dos::ResolvedPath resolved = dos::ResolvePath(*db);
      if (resolved.error != 0) result.error = "SIFT_DUPINDEX names a path not found: " + *db;
      s.index = IndexAddress::File(resolved.host);
    } else {
      s.index = IndexAddress::File(*db);
    }
  }
  if (std::optional<std::string> t = dos::GetEnv("SIFT_DUPTHRESHOLD")) {
    std::optional<std::uint64_t> value = Digits(*t);
    // Range-checked as uint64 before the cast to int, so a huge value cannot wrap into range.
    if (!value || *value < 1 || *value > 100) {
      result.error = "SIFT_DUPTHRESHOLD must be a percentage from 1 to 100, not \"" + *t + "\"";
    } else {
      s.threshold_percent = static_cast<int>(*value);
    }
  }
  // This error replaces any earlier one; the cap is read either way.
  if (std::optional<std::string> why = dos::ExtractLimitError()) result.error = *why;
  s.extract_cap_bytes = dos::LargestExtractLimitBytes();
  return result;
}

}  // namespace dupcheck
