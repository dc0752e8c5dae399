// The size cap of an extraction: the most bytes one archive may unpack to.
//
//   SIFT_EXTRACT_LIMIT set     that many bytes for every archive (a whole number above 0)
//   SIFT_EXTRACT_LIMIT unset   100 times the archive's size, but at least 64 MiB and at most
//                              1 GiB
//
// The floor lets a small archive of something that packs very well through (10 MiB of zeros
// pack into 10 KB, a thousandth); the ratio then keeps a small archive from filling the disk;
// the ceiling holds for every archive. The adapters cap every extraction with it, and the
// duplicate checker its unpacking of LZH archives, so both judge one archive alike.
//
// A value that is set but not valid is an error for the program to report, never replaced by
// the default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dos {

inline constexpr std::uint64_t kExtractFloorBytes = 64ull << 20;
inline constexpr std::uint64_t kExtractCeilingBytes = 1ull << 30;
inline constexpr std::uint64_t kExtractRatio = 100;

// ExtractLimitError: why SIFT_EXTRACT_LIMIT cannot be used; nothing when it is fine or unset.
std::optional<std::string> ExtractLimitError();

// DefaultExtractLimitBytes: the cap of an archive of `archive_bytes` bytes without the variable.
std::uint64_t DefaultExtractLimitBytes(std::uint64_t archive_bytes);

// ExtractLimitBytes: the cap of an archive of `archive_bytes` bytes: SIFT_EXTRACT_LIMIT when it
// is valid, else the default.
std::uint64_t ExtractLimitBytes(std::uint64_t archive_bytes);

// LargestExtractLimitBytes: the cap that holds for every archive, whatever its size:
// SIFT_EXTRACT_LIMIT when it is valid, else the default's ceiling.
std::uint64_t LargestExtractLimitBytes();

}  // namespace dos
