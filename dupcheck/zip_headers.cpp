#include "dupcheck/zip_headers.h"

#include <optional>

#include "dupcheck/little_endian.h"

namespace dupcheck {

namespace {

constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kMaxCommentBytes = 65535;
constexpr std::size_t kCentralEntryBytes = 46;
constexpr std::uint64_t kMaxCentralBytes = 64ull * 1024 * 1024;

struct Tail {
  std::string bytes;
  std::uint64_t offset = 0;  // file offset of bytes[0]
};

std::optional<Tail> ReadTail(ByteSource& source) {
  Tail tail;
  const std::uint64_t size = source.Size();
  if (size < kEndRecordBytes) return std::nullopt;
  const std::uint64_t want = std::min<std::uint64_t>(size, kEndRecordBytes + kMaxCommentBytes);
  tail.offset = size - want;
  if (!source.ReadAt(tail.offset, static_cast<std::size_t>(want), tail.bytes)) return std::nullopt;
  return tail;
}

// FindEnd: the end record's offset within the tail.
std::optional<std::size_t> FindEnd(std::string_view b) {
  std::optional<std::size_t> fitting;
  for (std::size_t p = b.size() - kEndRecordBytes + 1; p-- > 0;) {
    if (b.substr(p, 4) != std::string_view("PK\5\6", 4)) continue;
    const std::size_t end = p + kEndRecordBytes + Le16(b, p + 20);
    if (end == b.size()) return p;
    if (end < b.size() && !fitting) fitting = p;
  }
  return fitting;
}

// Zip64Size: the unpacked size from an entry's ZIP64 extra field (the first of its values when
// the 32-bit field is 0xFFFFFFFF).
std::optional<std::uint64_t> Zip64Size(std::string_view extra) {
  std::size_t p = 0;
  while (p + 4 <= extra.size()) {
    const std::uint32_t id = Le16(extra, p);
    const std::size_t length = Le16(extra, p + 2);
    if (p + 4 + length > extra.size()) return std::nullopt;
    if (id == 0x0001) {
      if (length < 8) return std::nullopt;
      return Le64(extra, p + 4);
    }
    p += 4 + length;
  }
  return std::nullopt;
}

}  // namespace

bool HasZipEnd(ByteSource& source) {
  std::optional<Tail> tail = ReadTail(source);
  return tail && FindEnd(tail->bytes).has_value();
}

MemberListing ReadZipMembers(ByteSource& source) {
  MemberListing listing;
  std::optional<Tail> tail = ReadTail(source);
  std::optional<std::size_t> end = tail ? FindEnd(tail->bytes) : std::nullopt;
  if (!end) {
    listing.error = "ZIP end record not found";
    return listing;
  }
  const std::string_view t = tail->bytes;
  const std::uint64_t end_offset = tail->offset + *end;
  if (Le16(t, *end + 4) != 0 || Le16(t, *end + 6) != 0) {
    listing.error = "ZIP archive spans several disks";
    return listing;
  }
  std::uint64_t central_size = Le32(t, *end + 12);
  std::uint64_t central_start = 0;
  const bool sizes_saturated =
      Le32(t, *end + 16) == 0xFFFFFFFFu || Le32(t, *end + 12) == 0xFFFFFFFFu;
  std::string locator;
  const bool has_locator = end_offset >= 20 + 56 && source.ReadAt(end_offset - 20, 20, locator) &&
                           locator.compare(0, 4, "PK\6\7", 4) == 0;
  // A count of 0xFFFF alone may be a true count of 65535; only saturated positions need ZIP64.
  if (sizes_saturated || (has_locator && Le16(t, *end + 10) == 0xFFFFu)) {
    // ZIP64: a locator right before the end record, and the ZIP64 end record before it.
    std::string record;
    if (!has_locator) {
      listing.error = "ZIP64 locator missing";
      return listing;
    }
    // The locator names the record's offset from the archive's start; with a program in front
    // that is off, and the record is then taken from right before the locator.
    std::uint64_t record_offset = Le64(locator, 8);
    if (!source.ReadAt(record_offset, 56, record) || record.compare(0, 4, "PK\6\6", 4) != 0) {
      record_offset = end_offset - 20 - 56;
      if (!source.ReadAt(record_offset, 56, record) || record.compare(0, 4, "PK\6\6", 4) != 0) {
        listing.error = "ZIP64 end record missing";
        return listing;
      }
    }
    central_size = Le64(record, 40);
    if (central_size > record_offset) {
      listing.error = "ZIP central directory runs past the start of the file";
      return listing;
    }
    central_start = record_offset - central_size;
  } else {
    if (central_size > end_offset) {
      listing.error = "ZIP central directory runs past the start of the file";
      return listing;
    }
    central_start = end_offset - central_size;
  }
  if (central_size > kMaxCentralBytes) {
    listing.error = "ZIP central directory too large";
    return listing;
  }
  std::string central;
  if (!source.ReadAt(central_start, static_cast<std::size_t>(central_size), central)) {
    listing.error = "ZIP central directory unreadable";
    return listing;
  }
  const std::string_view c = central;
  std::size_t p = 0;
  while (p < c.size()) {
    if (p + kCentralEntryBytes > c.size() || c.substr(p, 4) != std::string_view("PK\1\2", 4)) {
      listing.error = "ZIP central directory damaged";
      listing.members.clear();
      return listing;
    }
    const std::size_t name_length = Le16(c, p + 28);
    const std::size_t extra_length = Le16(c, p + 30);
    const std::size_t comment_length = Le16(c, p + 32);
    const std::size_t next = p + kCentralEntryBytes + name_length + extra_length + comment_length;
    if (next > c.size()) {
      listing.error = "ZIP central directory entry runs past its end";
      listing.members.clear();
      return listing;
    }
    if (listing.members.size() == kMaxMembers) {
      listing.error = "ZIP archive lists too many members";
      listing.members.clear();
      return listing;
    }
    ListedMember member;
    member.name.assign(c.substr(p + kCentralEntryBytes, name_length));
    member.crc32 = Le32(c, p + 16);
    member.size = Le32(c, p + 24);
    if (member.size == 0xFFFFFFFFu) {
      std::optional<std::uint64_t> size =
          Zip64Size(c.substr(p + kCentralEntryBytes + name_length, extra_length));
      if (!size) {
        listing.error = "ZIP64 size missing";
        listing.members.clear();
        return listing;
      }
      member.size = *size;
    }
    // A folder is stored as a name ending in a separator; DOS archivers also set attribute 0x10.
    const bool made_on_dos = (Le16(c, p + 4) >> 8) == 0;
    member.is_file =
        !(!member.name.empty() && (member.name.back() == '/' || member.name.back() == '\\')) &&
        !(made_on_dos && (Le32(c, p + 38) & 0x10) != 0);
    listing.members.push_back(std::move(member));
    p = next;
  }
  return listing;
}

}  // namespace dupcheck
