// The checks every header-reader fuzz target of the archive library makes: any bytes must give a
// member list or a reason, without crashing, hanging or reading outside the input, and never
// more members than the reader's limit, a name longer than the input, a member outside the input
// or members out of order. A broken rule aborts, so that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archives/archive_kind.h"
#include "archives/byte_source.h"
#include "archives/member_listing.h"

namespace fuzz_check {

// CheckMemberListing: runs the kind detection and `read` over the bytes and checks the listing.
inline int CheckMemberListing(const std::uint8_t* data, std::size_t size,
                              archives::MemberListing (*read)(archives::ByteSource&)) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  archives::MemorySource source(bytes);
  (void)archives::DetectArchiveKind(source);
  const archives::MemberListing listing = read(source);
  if (listing.ok() == !listing.error.empty()) std::abort();
  if (!listing.ok() && (!listing.members.empty() || !listing.headers_disagree.empty())) {
    std::abort();
  }
  if (listing.members.size() > archives::kMaxMembers) std::abort();
  std::uint64_t previous_end = listing.first_member_offset;
  for (const archives::ListedMember& member : listing.members) {
    if (member.name.size() > size) std::abort();
    // LZH and ARJ members lie one after the other inside the input (ZIP leaves these 0).
    if (member.end_offset != 0) {
      if (member.header_offset < previous_end || member.end_offset < member.header_offset ||
          member.end_offset > size) {
        std::abort();
      }
      previous_end = member.end_offset;
    }
  }
  return 0;
}

}  // namespace fuzz_check
