#include "archives/lzh_headers.h"

#include "archives/little_endian.h"

namespace archives {

namespace {

constexpr std::size_t kStartSearchBytes = 64 * 1024;
constexpr int kMaxExtendedHeaders = 1000;

bool IsMethod(std::string_view m) {
  return m.size() == 5 && m[0] == '-' && m[4] == '-' &&
         (m.substr(1, 2) == "lh" || m.substr(1, 2) == "lz" || m.substr(1, 2) == "pm");
}

struct Header {
  ListedMember member;
  std::uint64_t next = 0;  // offset just past the member's data
};

// Crc16: the CRC-16 of LZH archives (reflected polynomial 0xA001, initial value 0).
std::uint32_t Crc16(std::string_view bytes) {
  std::uint32_t crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// Extensions: walks a chain of extended headers in `bytes` (each ends with the size of the
// next, in `size_bytes` bytes); takes the file and folder names from them, and where the
// header's own CRC-16 is kept (extended header 0), if anywhere.
bool Extensions(std::string_view bytes, std::size_t first_size, std::size_t size_bytes,
                std::string& dir, std::string& file, std::optional<std::size_t>& crc_at) {
  std::size_t at = 0;
  std::size_t size = first_size;
  for (int count = 0; size != 0; ++count) {
    if (count > kMaxExtendedHeaders || size < 1 + size_bytes || size > bytes.size() - at) {
      return false;
    }
    const auto type = static_cast<std::uint8_t>(bytes[at]);
    const std::string_view data = bytes.substr(at + 1, size - 1 - size_bytes);
    if (type == 0x00 && data.size() >= 2) crc_at = at + 1;
    if (type == 0x01) file.assign(data);
    if (type == 0x02) {
      dir.assign(data);
      for (char& c : dir) {
        if (static_cast<std::uint8_t>(c) == 0xFF) c = '/';
      }
    }
    at += size;
    size = size_bytes == 2 ? Le16(bytes, at - 2) : Le32(bytes, at - 4);
  }
  return true;
}

std::optional<Header> HeaderAt(ByteSource& source, std::uint64_t p) {
  std::string fixed;
  if (!source.ReadAt(p, 24, fixed) || !IsMethod(std::string_view(fixed).substr(2, 5))) {
    return std::nullopt;
  }
  const int level = static_cast<std::uint8_t>(fixed[20]);
  const std::uint64_t packed = Le32(fixed, 7);
  Header header;
  header.member.header_offset = p;
  header.member.size = Le32(fixed, 11);
  header.member.is_file = fixed.compare(2, 5, "-lhd-") != 0;
  std::string dir;
  std::string file;
  std::string bytes;
  std::uint64_t data_start = 0;
  if (level == 0 || level == 1) {
    const std::size_t size = static_cast<std::uint8_t>(fixed[0]) + 2;
    if (size < 24 || !source.ReadAt(p, size, bytes)) return std::nullopt;
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < size; ++i) sum += static_cast<std::uint8_t>(bytes[i]);
    if (sum != static_cast<std::uint8_t>(bytes[1])) return std::nullopt;
    const std::size_t name_length = static_cast<std::uint8_t>(bytes[21]);
    if (22 + name_length > size) return std::nullopt;
    file.assign(std::string_view(bytes).substr(22, name_length));
    data_start = p + size;
    if (level == 1) {
      // The packed size counts the extended headers that follow the basic header.
      std::string ext;
      const std::size_t first = Le16(bytes, size - 2);
      if (packed > source.Size() - data_start) return std::nullopt;
      std::uint64_t ext_bytes = 0;
      std::size_t next = first;
      // Read the chain header by header: its length is only known as it is walked.
      for (int count = 0; next != 0; ++count) {
        std::string one;
        if (count > kMaxExtendedHeaders || next < 3 || ext_bytes + next > packed ||
            !source.ReadAt(data_start + ext_bytes, next, one)) {
          return std::nullopt;
        }
        ext += one;
        ext_bytes += next;
        next = Le16(one, one.size() - 2);
      }
      std::optional<std::size_t> crc_at;  // level 1 has its own checksum above
      if (!Extensions(ext, first, 2, dir, file, crc_at)) return std::nullopt;
    }
    header.next = data_start + packed;
  } else if (level == 2 || level == 3) {
    const std::size_t base = level == 2 ? 26 : 32;
    std::uint64_t size = 0;
    if (level == 2) {
      size = Le16(fixed, 0);
    } else {
      std::string more;
      if (Le16(fixed, 0) != 4 || !source.ReadAt(p + 24, 8, more)) return std::nullopt;
      size = Le32(more, 0);
    }
    if (size < base || size > 1024 * 1024 ||
        !source.ReadAt(p, static_cast<std::size_t>(size), bytes)) {
      return std::nullopt;
    }
    const std::size_t first = level == 2 ? Le16(bytes, 24) : Le32(bytes, 28);
    std::optional<std::size_t> crc_at;
    if (!Extensions(std::string_view(bytes).substr(base), first, level == 2 ? 2 : 4, dir, file,
                    crc_at)) {
      return std::nullopt;
    }
    // The LZH reader skips every member from a header whose CRC-16 (taken with its own field
    // zeroed) does not fit, and still reports success: such a header is damage here.
    if (crc_at) {
      const std::size_t at = base + *crc_at;
      const std::uint32_t stored = Le16(bytes, at);
      bytes[at] = bytes[at + 1] = '\0';
      if (Crc16(bytes) != stored) return std::nullopt;
    }
    header.next = p + size + packed;
  } else {
    return std::nullopt;
  }
  if (header.next > source.Size()) return std::nullopt;
  header.member.end_offset = header.next;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  header.member.name = dir + file;
  return header;
}

}  // namespace

std::optional<std::uint64_t> FindLzhStart(ByteSource& source) {
  std::string head;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kStartSearchBytes + 7));
  if (!source.ReadAt(0, want, head)) return std::nullopt;
  for (std::size_t p = 0; p + 7 <= head.size() && p < kStartSearchBytes; ++p) {
    if (head[p + 2] != '-' || !IsMethod(std::string_view(head).substr(p + 2, 5))) continue;
    if (HeaderAt(source, p)) return p;
    // An archive that starts at the file's start has its first header there: a damaged one is
    // not skipped for a later header that happens to be whole.
    if (p == 0) return std::nullopt;
  }
  return std::nullopt;
}

MemberListing ReadLzhMembers(ByteSource& source) {
  MemberListing listing;
  std::optional<std::uint64_t> start = FindLzhStart(source);
  if (!start) {
    listing.error = "LZH header not found";
    return listing;
  }
  std::uint64_t at = *start;
  listing.archive_offset = listing.first_member_offset = at;
  while (true) {
    std::optional<Header> header = HeaderAt(source, at);
    if (!header) {
      listing.error = "LZH header chain broken";
      listing.members.clear();
      return listing;
    }
    if (listing.members.size() == kMaxMembers) {
      listing.error = "LZH archive lists too many members";
      listing.members.clear();
      return listing;
    }
    listing.members.push_back(std::move(header->member));
    at = header->next;
    std::string mark;
    // The end mark is a zero byte; some writers leave it out.
    if (at >= source.Size() || !source.ReadAt(at, 1, mark) || mark[0] == '\0') break;
  }
  return listing;
}

MemberListing ListLzhMembers(std::string_view bytes) {
  MemorySource source(bytes);
  return ReadLzhMembers(source);
}

}  // namespace archives
