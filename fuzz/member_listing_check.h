// The checks every header-reader fuzz target of the duplicate checker makes: any bytes must give
// a member list or a reason, without crashing, hanging or reading outside the input, and never
// more members than the reader's limit or a name longer than the input. A broken rule aborts, so
// that libFuzzer keeps the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dupcheck/archive_kind.h"
#include "dupcheck/byte_source.h"
#include "dupcheck/member_listing.h"

namespace fuzz_check {

// CheckMemberListing: runs the kind detection and `read` over the bytes and checks the listing.
inline int CheckMemberListing(const std::uint8_t* data, std::size_t size,
                              dupcheck::MemberListing (*read)(dupcheck::ByteSource&)) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  dupcheck::MemorySource source(bytes);
  (void)dupcheck::DetectArchiveKind(source);
  const dupcheck::MemberListing listing = read(source);
  if (listing.ok() == !listing.error.empty()) std::abort();
  if (!listing.ok() && !listing.members.empty()) std::abort();
  if (listing.members.size() > dupcheck::kMaxMembers) std::abort();
  for (const dupcheck::ListedMember& member : listing.members) {
    if (member.name.size() > size) std::abort();
  }
  if (dupcheck::DistinctMembers(listing.members).size() > listing.members.size()) std::abort();
  return 0;
}

}  // namespace fuzz_check
