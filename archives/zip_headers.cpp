#include "archives/zip_headers.h"

#include <optional>
#include <string>

#include "archives/little_endian.h"

namespace archives {

namespace {

constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kMaxCommentBytes = 65535;
constexpr std::size_t kCentralEntryBytes = 46;
constexpr std::size_t kLocalHeaderBytes = 30;
constexpr std::uint64_t kMaxCentralBytes = 64ull * 1024 * 1024;
constexpr std::uint64_t kSaturated = 0xFFFFFFFFu;
constexpr std::uint32_t kDataDescriptorFlag = 0x0008;

// Where the central directory is, as the end record (and a ZIP64 end record) tell it.
struct Directory {
  std::string error;
  std::uint64_t start = 0;     // where it really is: counted back from the end record
  std::uint64_t size = 0;      // its size in bytes
  std::uint64_t declared = 0;  // where the end record says it is (off by a program in front)
  std::uint32_t entries = 0;   // the end record's count (0xFFFF: see the ZIP64 record)
};

Directory Locate(ByteSource& source) {
  Directory dir;
  const std::uint64_t file_size = source.Size();
  std::string tail;
  const std::uint64_t want = std::min<std::uint64_t>(file_size, kEndRecordBytes + kMaxCommentBytes);
  std::optional<std::size_t> end;
  if (file_size >= kEndRecordBytes && source.ReadAt(file_size - want, want, tail)) {
    end = FindZipEnd(tail);
  }
  if (!end) {
    dir.error = "ZIP end record not found";
    return dir;
  }
  const std::string_view t = tail;
  const std::uint64_t end_offset = file_size - want + *end;
  if (Le16(t, *end + 4) != 0 || Le16(t, *end + 6) != 0) {
    dir.error = "ZIP archive spans several disks";
    return dir;
  }
  dir.entries = Le16(t, *end + 10);
  dir.size = Le32(t, *end + 12);
  dir.declared = Le32(t, *end + 16);
  const bool saturated = dir.declared == kSaturated || dir.size == kSaturated;
  std::string locator;
  const bool has_locator = end_offset >= 20 + 56 && source.ReadAt(end_offset - 20, 20, locator) &&
                           locator.compare(0, 4, "PK\6\7", 4) == 0;
  // A count of 0xFFFF alone may be a true count of 65535; only saturated positions need ZIP64.
  std::uint64_t record_end = end_offset;
  if (saturated || (has_locator && dir.entries == 0xFFFFu)) {
    if (!has_locator) {
      dir.error = "ZIP64 locator missing";
      return dir;
    }
    // The locator names the record's offset from the archive's start; with a program in front
    // that is off, and the record is then taken from right before the locator.
    std::string record;
    std::uint64_t record_offset = Le64(locator, 8);
    if (!source.ReadAt(record_offset, 56, record) || record.compare(0, 4, "PK\6\6", 4) != 0) {
      record_offset = end_offset - 20 - 56;
      if (!source.ReadAt(record_offset, 56, record) || record.compare(0, 4, "PK\6\6", 4) != 0) {
        dir.error = "ZIP64 end record missing";
        return dir;
      }
    }
    dir.size = Le64(record, 40);
    dir.declared = Le64(record, 48);
    record_end = record_offset;
  }
  if (dir.size > record_end) {
    dir.error = "ZIP central directory runs past the start of the file";
    return dir;
  }
  if (dir.size > kMaxCentralBytes) {
    dir.error = "ZIP central directory too large";
    return dir;
  }
  dir.start = record_end - dir.size;
  return dir;
}

// Widen: each saturated field replaced by its value from the extra area's ZIP64 record, which
// holds them in this order: unpacked size, packed size, local header offset (offset nothing: not
// wanted); false when a needed one is missing.
bool Widen(std::string_view extra, std::uint64_t& size, std::uint64_t& packed,
           std::uint64_t* offset) {
  const bool need_size = size == kSaturated;
  const bool need_packed = packed == kSaturated;
  const bool need_offset = offset != nullptr && *offset == kSaturated;
  if (!need_size && !need_packed && !need_offset) return true;
  std::size_t p = 0;
  while (p + 4 <= extra.size()) {
    const std::uint32_t id = Le16(extra, p);
    const std::size_t length = Le16(extra, p + 2);
    if (length > extra.size() - p - 4) return false;
    if (id == 0x0001) {
      const std::string_view record = extra.substr(p + 4, length);
      std::size_t at = 0;
      auto take = [&](std::uint64_t& field) {
        if (at + 8 > record.size()) return false;
        field = Le64(record, at);
        at += 8;
        return true;
      };
      return (!need_size || take(size)) && (!need_packed || take(packed)) &&
             (!need_offset || take(*offset));
    }
    p += 4 + length;
  }
  return false;
}

// LocalDisagreement: what the local header at `offset` says otherwise than the central
// directory about a member; empty when it agrees.
std::string LocalDisagreement(ByteSource& source, std::uint64_t offset, const ListedMember& member,
                              std::uint64_t packed) {
  const std::string who = "member " + member.name + ": ";
  std::string local;
  if (!source.ReadAt(offset, kLocalHeaderBytes, local) || local.compare(0, 4, "PK\3\4", 4) != 0) {
    return who + "no local header where the central directory puts it";
  }
  const std::size_t name_length = Le16(local, 26);
  std::string name_and_extra;
  if (!source.ReadAt(offset + kLocalHeaderBytes, name_length + Le16(local, 28), name_and_extra)) {
    return who + "its local header runs past the end of the file";
  }
  const std::string_view local_name = std::string_view(name_and_extra).substr(0, name_length);
  if (local_name != member.name) {
    return who + "its local header names " + std::string(local_name);
  }
  std::uint64_t local_size = Le32(local, 22);
  std::uint64_t local_packed = Le32(local, 18);
  const std::uint32_t local_crc = Le32(local, 14);
  if (!Widen(std::string_view(name_and_extra).substr(name_length), local_size, local_packed,
             nullptr)) {
    return who + "ZIP64 sizes missing from its local header";
  }
  // With a data descriptor the local header may leave the CRC and sizes 0: they follow the data,
  // and unzip then goes by the central directory.
  const bool described_later = (Le16(local, 6) & kDataDescriptorFlag) != 0;
  auto differs = [&](std::uint64_t local_value, std::uint64_t central_value) {
    return local_value != central_value && !(described_later && local_value == 0);
  };
  if (differs(local_crc, member.crc32)) return who + "its local header has another CRC-32";
  if (differs(local_packed, packed)) return who + "its local header has another packed size";
  if (differs(local_size, member.size)) return who + "its local header has another size";
  return {};
}

}  // namespace

std::optional<std::size_t> FindZipEnd(std::string_view b) {
  if (b.size() < kEndRecordBytes) return std::nullopt;
  std::optional<std::size_t> fitting;
  const std::size_t lowest = b.size() > kEndRecordBytes + kMaxCommentBytes
                                 ? b.size() - kEndRecordBytes - kMaxCommentBytes
                                 : 0;
  for (std::size_t p = b.size() - kEndRecordBytes + 1; p-- > lowest;) {
    if (b.substr(p, 4) != std::string_view("PK\5\6", 4)) continue;
    const std::size_t end = p + kEndRecordBytes + Le16(b, p + 20);
    if (end == b.size()) return p;
    if (end < b.size() && !fitting) fitting = p;
  }
  return fitting;
}

bool HasZipDirectory(ByteSource& source) {
  const Directory dir = Locate(source);
  if (!dir.error.empty()) return false;
  if (dir.size == 0) return dir.entries == 0;
  std::string first;
  return source.ReadAt(dir.start, 4, first) && first == std::string_view("PK\1\2", 4);
}

MemberListing ReadZipMembers(ByteSource& source) {
  MemberListing listing;
  const Directory dir = Locate(source);
  if (!dir.error.empty()) {
    listing.error = dir.error;
    return listing;
  }
  std::string central;
  if (!source.ReadAt(dir.start, static_cast<std::size_t>(dir.size), central)) {
    listing.error = "ZIP central directory unreadable";
    return listing;
  }
  auto refuse = [&listing](std::string why) {
    listing.error = std::move(why);
    listing.members.clear();
    listing.headers_disagree.clear();
    return listing;
  };
  const std::string_view c = central;
  std::size_t p = 0;
  while (p < c.size()) {
    if (p + kCentralEntryBytes > c.size() || c.substr(p, 4) != std::string_view("PK\1\2", 4)) {
      return refuse("ZIP central directory damaged");
    }
    const std::size_t name_length = Le16(c, p + 28);
    const std::size_t extra_length = Le16(c, p + 30);
    const std::size_t comment_length = Le16(c, p + 32);
    const std::size_t next = p + kCentralEntryBytes + name_length + extra_length + comment_length;
    if (next > c.size()) return refuse("ZIP central directory entry runs past its end");
    if (listing.members.size() == kMaxMembers) return refuse("ZIP archive lists too many members");
    ListedMember member;
    member.name.assign(c.substr(p + kCentralEntryBytes, name_length));
    member.crc32 = Le32(c, p + 16);
    member.size = Le32(c, p + 24);
    std::uint64_t packed = Le32(c, p + 20);
    std::uint64_t local_offset = Le32(c, p + 42);
    if (!Widen(c.substr(p + kCentralEntryBytes + name_length, extra_length), member.size, packed,
               &local_offset)) {
      return refuse("ZIP64 sizes missing");
    }
    // A folder is stored as a name ending in a separator; DOS archivers also set attribute 0x10.
    const bool made_on_dos = (Le16(c, p + 4) >> 8) == 0;
    member.is_file =
        !(!member.name.empty() && (member.name.back() == '/' || member.name.back() == '\\')) &&
        !(made_on_dos && (Le32(c, p + 38) & 0x10) != 0);
    // Offsets count from the archive's start: whatever stands in front shifts them all alike.
    if (listing.headers_disagree.empty()) {
      if (local_offset + dir.start < dir.declared) {
        listing.headers_disagree =
            "member " + member.name + ": its local header lies before the file";
      } else {
        listing.headers_disagree =
            LocalDisagreement(source, local_offset + dir.start - dir.declared, member, packed);
      }
    }
    listing.members.push_back(std::move(member));
    p = next;
  }
  return listing;
}

MemberListing ListZipMembers(std::string_view bytes) {
  MemorySource source(bytes);
  return ReadZipMembers(source);
}

}  // namespace archives
