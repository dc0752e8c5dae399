// libFuzzer target for the archive library's LZH header reader (checks: member_listing_check.h).
#include <cstddef>
#include <cstdint>

#include "archives/lzh_headers.h"
#include "fuzz/member_listing_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz_check::CheckMemberListing(data, size, archives::ReadLzhMembers);
}
