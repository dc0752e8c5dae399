/*
 * Rewrites LZH and ARJ archives with some members left out, copying each kept member's header and
 * packed data byte for byte. The Keeping functions take one flag per listed member, in archive
 * order. The WithoutMembers functions build those flags by matching full stored names. Everything
 * before the first member, including a stub, is kept, and a fresh end mark is appended.
 */
#include "archives/member_deletion.h"

#include <algorithm>

#include "archives/arj_headers.h"
#include "archives/little_endian.h"
#include "archives/lzh_headers.h"
#include "dosservices/crc32.h"

namespace archives {

namespace {

// Kept: the members of a listing that `keep` marks, copied as they stand.
std::string Kept(std::string_view bytes, const MemberListing& listing,
                 const std::vector<bool>& keep) {
  std::string out;
  // Each member runs from header_offset to end_offset, so copying those ranges in order reproduces
  // the kept members exactly.
  for (std::size_t i = 0; i < listing.members.size(); ++i) {
    const ListedMember& m = listing.members[i];
    if (keep[i]) out += bytes.substr(m.header_offset, m.end_offset - m.header_offset);
  }
  return out;
}

std::vector<bool> KeepAllBut(const MemberListing& listing, const std::vector<std::string>& names) {
  std::vector<bool> keep;
  for (const ListedMember& m : listing.members) {
    // The match is on the full stored name, so every member carrying a listed name is dropped,
    // duplicates included.
    keep.push_back(std::find(names.begin(), names.end(), m.name) == names.end());
  }
  return keep;
}

}  // namespace

std::optional<std::string> LzhKeeping(std::string_view bytes, const std::vector<bool>& keep) {
  const MemberListing listing = ListLzhMembers(bytes);
  if (!listing.ok() || keep.size() != listing.members.size()) return std::nullopt;
  // Everything before the first member, the stub and the first header included, stays as it is.
  std::string out(bytes.substr(0, listing.first_member_offset));
  out += Kept(bytes, listing, keep);
  // The zero end mark is added whether or not the original had one.
  out.push_back('\0');
  return out;
}

std::optional<std::string> ArjKeeping(std::string_view bytes, const std::vector<bool>& keep) {
  const MemberListing listing = ListArjMembers(bytes);
  if (!listing.ok() || keep.size() != listing.members.size()) return std::nullopt;
  std::string out(bytes.substr(0, listing.first_member_offset));
  // The main header: 60 EA, its size, its bytes (flags at 4), its CRC-32.
  const std::size_t main = listing.archive_offset;
  // out still holds the whole main header, so its size can be read and its flags rewritten in
  // place.
  const std::size_t size = Le16(out, main + 2);
  // The flags sit at byte 4 of the basic header, which starts at main + 4. Clearing the
  // damage-protection flag changes the header, so its CRC-32 is recomputed next.
  out[main + 4 + 4] = static_cast<char>(listing.arj_archive_flags & ~kArjProtected);
  const std::uint32_t crc = dos::Crc32(std::string_view(out).substr(main + 4, size));
  for (int i = 0; i < 4; ++i) out[main + 4 + size + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  out += Kept(bytes, listing, keep);
  // The empty end-of-archive header: 60 EA and a size of 0.
  out += std::string("\x60\xEA\0\0", 4);
  return out;
}

std::optional<std::string> LzhWithoutMembers(std::string_view bytes,
                                             const std::vector<std::string>& names) {
  const MemberListing listing = ListLzhMembers(bytes);
  if (!listing.ok()) return std::nullopt;
  return LzhKeeping(bytes, KeepAllBut(listing, names));
}

std::optional<std::string> ArjWithoutMembers(std::string_view bytes,
                                             const std::vector<std::string>& names) {
  const MemberListing listing = ListArjMembers(bytes);
  if (!listing.ok()) return std::nullopt;
  return ArjKeeping(bytes, KeepAllBut(listing, names));
}

}  // namespace archives
