// CRC-32s of an LZH archive's members, by unpacking it.
//
// LZH headers hold only a CRC-16, so the archive is unpacked with the suite's LZH adapter
// (dos-lha, which extracts safely: no paths, no links, nothing outside its target) into a private
// staging directory, and each unpacked file's CRC-32 is computed there. The archive's size cap is
// the one the adapters give it (dosservices/extract_limit.h), never more than the limits' own; the
// adapter is told it through SIFT_EXTRACT_LIMIT, and the staged total is checked against it as
// well, so an archive that expands without limit is refused either way. The staging directory is
// removed before this returns, whatever happened.
#pragma once

#include <cstdint>
#include <filesystem>

#include "archives/member_listing.h"

namespace dupcheck {

struct UnpackLimits {
  std::filesystem::path lha_program;  // the dos-lha adapter
  std::uint64_t cap_bytes = 0;        // the most that any archive may unpack to
};

struct LzhUnpack {
  archives::MemberListing listing;
  // With an error: a fault code (dosservices/tool_report.h) when the unpacking could not be done
  // (the adapter missing, killed, out of time or room; no staging directory): the machine's
  // fault, not the upload's. 0 when the archive itself is the reason.
  int tool_fault = 0;
};

// UnpackLzhMembers: one member per unpacked regular file (name without folder, CRC-32, size);
// an error when the adapter fails, cannot be started, or the cap is passed.
LzhUnpack UnpackLzhMembers(const std::filesystem::path& archive, const UnpackLimits& limits);

}  // namespace dupcheck
