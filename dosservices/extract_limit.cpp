/*
 * SIFT_EXTRACT_LIMIT is read afresh on each call. The cap falls back to the default when the
 * variable is unset or not valid, so a program that must not run with a bad value checks
 * ExtractLimitError first.
 */
#include "dosservices/extract_limit.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

#include "dosservices/process.h"

namespace dos {

namespace {

constexpr std::string_view kVariable = "SIFT_EXTRACT_LIMIT";

// A whole number above 0, or nothing.
std::optional<std::uint64_t> Positive(std::string_view text) {
  std::uint64_t value = 0;
  // from_chars takes digits only, with no sign or spaces, and must use up the whole text; an
  // overflowing number or 0 gives nothing.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> Setting() {
  std::optional<std::string> text = GetEnv(kVariable);
  if (!text) return std::nullopt;
  return Positive(*text);
}

}  // namespace

std::optional<std::string> ExtractLimitError() {
  std::optional<std::string> text = GetEnv(kVariable);
  if (!text || Positive(*text)) return std::nullopt;
  return std::string(kVariable) + "=" + *text + " is not a whole number above 0";
}

std::uint64_t DefaultExtractLimitBytes(std::uint64_t archive_bytes) {
  // Saturates instead of wrapping: a huge archive gets the ceiling.
  const std::uint64_t scaled =
      archive_bytes > std::numeric_limits<std::uint64_t>::max() / kExtractRatio
          ? std::numeric_limits<std::uint64_t>::max()
          : archive_bytes * kExtractRatio;
  // A 1 MiB archive gets 100 MiB, inside the bounds; a 100 KB archive's 10 MB is raised to the 64
  // MiB floor.
  return std::clamp(scaled, kExtractFloorBytes, kExtractCeilingBytes);
}

std::uint64_t ExtractLimitBytes(std::uint64_t archive_bytes) {
  return Setting().value_or(DefaultExtractLimitBytes(archive_bytes));
}

std::uint64_t LargestExtractLimitBytes() {
  return Setting().value_or(kExtractCeilingBytes);
}

}  // namespace dos
