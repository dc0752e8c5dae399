/*
 * Builds an ARJ archive whose member names have no folder part and whose file headers carry no
 * extended records, working from the listing in arj_headers. FlatNames picks each member's new
 * name. ArjFlatCopy rebuilds each kept member's basic header around that name, recomputes its
 * CRC-32 and appends the member's packed data untouched. It then closes the archive with an empty
 * header.
 */
#include "archives/arj_flat_copy.h"

#include "archives/arj_headers.h"
#include "archives/stored_name.h"
#include "dosservices/crc32.h"

namespace archives {

namespace {

std::vector<std::string> FlatNames(const MemberListing& listing) {
  std::vector<std::string> names;
  int index = 0;
  for (const ListedMember& member : listing.members) {
    ++index;
    std::string name = BareName(member.name);
    // The index counts every listed member from 1, whether kept or not. The third member with
    // nothing left of its name is MEMBER.3 in any copy.
    if (name.empty()) name = "MEMBER." + std::to_string(index);
    names.push_back(std::move(name));
  }
  return names;
}

// The CRC-32 goes out low byte first, as ARJ headers store it.
void PutCrc(std::string& out, std::string_view bytes) {
  const std::uint32_t crc = dos::Crc32(bytes);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<char>((crc >> shift) & 0xFF));
}

}  // namespace

std::optional<std::vector<std::string>> ArjFlatNames(std::string_view bytes) {
  const MemberListing listing = ListArjMembers(bytes);
  if (!listing.ok()) return std::nullopt;
  return FlatNames(listing);
}

std::optional<std::string> ArjFlatCopy(std::string_view bytes) {
  const MemberListing listing = ListArjMembers(bytes);
  if (!listing.ok()) return std::nullopt;
  return ArjFlatCopy(bytes, std::vector<bool>(listing.members.size(), true));
}

std::optional<std::string> ArjFlatCopy(std::string_view bytes, const std::vector<bool>& keep) {
  MemorySource source(bytes);
  const MemberListing listing = ReadArjMembers(source);
  if (!listing.ok() || keep.size() != listing.members.size()) return std::nullopt;
  const std::vector<std::string> names = FlatNames(listing);
  // The copy runs from the main header up to the first file header, so any bytes before
  // archive_offset are left out.
  std::string out(
      bytes.substr(listing.archive_offset, listing.first_member_offset - listing.archive_offset));
  for (std::size_t i = 0; i < listing.members.size(); ++i) {
    if (!keep[i]) continue;
    const ListedMember& member = listing.members[i];
    // Read whole a moment ago: the header is there.
    const std::optional<ArjHeader> header = ReadArjHeader(source, member.header_offset);
    if (!header) return std::nullopt;
    const std::string_view basic = header->basic;
    const std::size_t first = static_cast<std::uint8_t>(basic[0]);
    const std::string_view rest = basic.substr(first);
    // The fixed part, whose length is the header's first byte, is kept; the old name is replaced
    // and the comment after it is kept.
    std::string flat(basic.substr(0, first));
    flat[24] = 0;  // where the bare name starts within the name: at once
    flat[25] = 0;
    flat += names[i];
    flat += rest.substr(rest.find('\0'));  // the name's end, the comment
    out += "\x60\xEA";
    // The basic header's new size, little-endian, since the new name changes it.
    out.push_back(static_cast<char>(flat.size() & 0xFF));
    out.push_back(static_cast<char>(flat.size() >> 8));
    out += flat;
    PutCrc(out, flat);
    out += std::string(2, '\0');  // no extended headers: no link or device records
    // header->end lies past the old extended headers, so only the member's packed data is copied.
    out += bytes.substr(header->end, member.end_offset - header->end);
  }
  out += std::string("\x60\xEA\0\0", 4);
  return out;
}

}  // namespace archives
