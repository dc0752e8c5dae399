/*
 * Reads ZIP, LZH and ARJ archives held in memory to list their members, cut members out and build
 * rewritten copies for extraction; nothing is ever decompressed. ZIP is read backwards, from the
 * end record to the central directory. LZH and ARJ are walked forwards from the first header found
 * in the first 64 KiB: WalkLzh and WalkArj record each member's header start and data end as Spans
 * in a Walk. Each copy-making function walks the bytes it is given again, returns nothing when the
 * walk reports damage, and then joins the byte ranges of the chosen Spans. ExtractionRounds
 * spreads members that share a case-folded name over separate rounds.
 */
#include "adapters/archive_members.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <map>

#include "adapters/command_line.h"
#include "dosservices/crc32.h"
#include "dosservices/wildcard.h"

namespace adapters {

namespace {

// Caps the search for the first header, so a program in front of the archive may be up to 64 KiB
// long; a header found later is not looked for, and the archive counts as damaged.
constexpr std::size_t kSfxSearchBytes = 64 * 1024;

// ARJ header flags (byte 4 of a basic header).
constexpr std::uint8_t kArjVolume = 0x04;     // archive: a multi-volume set; member: continues
constexpr std::uint8_t kArjContinued = 0x08;  // member: continued from the previous volume
// Same bit as kArjContinued: the meaning depends on whether the flags come from the archive header
// or from a file header.
constexpr std::uint8_t kArjProtected = 0x08;  // archive: damage-protection data follows
constexpr std::uint8_t kArjSecured = 0x40;    // archive: carries a security envelope

// Little-endian read with no bounds check: callers must already know that at+1 lies inside b.
// Example: bytes 0x34 0x12 give 0x1234.
std::uint32_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}

std::uint32_t U32(std::string_view b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

std::uint64_t U64(std::string_view b, std::size_t at) {
  return U32(b, at) | (static_cast<std::uint64_t>(U32(b, at + 4)) << 32);
}

// ---- ZIP ----

std::optional<std::size_t> Zip64CentralStart(std::string_view b, std::size_t end_record,
                                             std::uint64_t& size) {
  // The ZIP64 locator is a 20-byte record just before the classic end record; without its
  // signature there, no ZIP64 data is used.
  if (end_record < 20 || b.substr(end_record - 20, 4) != std::string_view("PK\6\7", 4)) {
    return std::nullopt;
  }
  // Offset 8 of the locator holds the 64-bit position of the ZIP64 end record.
  std::uint64_t record = U64(b, end_record - 20 + 8);
  if (record + 56 > b.size() || b.substr(record, 4) != std::string_view("PK\6\6", 4)) {
    return std::nullopt;
  }
  // Central directory size is at offset 40 and its offset at 48. The size goes back through the
  // reference, so the caller's entry loop stops at the ZIP64 bound.
  size = U64(b, record + 40);
  std::uint64_t offset = U64(b, record + 48);
  if (offset + size > b.size()) return std::nullopt;
  return static_cast<std::size_t>(offset);
}

// ---- LZH ----

bool LzhMethod(std::string_view m) {
  // A method ID is five characters such as "-lh5-": a dash at each end and one of the families lh,
  // lz or pm after the first dash.
  return m.size() == 5 && m[0] == '-' && m[4] == '-' &&
         (m.substr(1, 2) == "lh" || m.substr(1, 2) == "lz" || m.substr(1, 2) == "pm");
}

struct LzhMember {
  std::size_t next = 0;  // offset just past the member's data
  std::string name;
};

// Reads the extended headers of levels 1-3; fills directory and file name.
bool LzhExtensions(std::string_view b, std::size_t at, std::size_t size_bytes, std::size_t limit,
                   std::string& dir, std::string& file) {
  // The first extended header's size sits in the last 2 bytes (levels 1 and 2) or 4 bytes (level
  // 3) before `at`. Each extended header likewise ends with the next one's size, and a size of 0
  // ends the chain.
  std::size_t size = size_bytes == 2 ? U16(b, at - 2) : U32(b, at - 4);
  int guard = 0;
  while (size != 0) {
    // The guard stops the walk after 1000 headers. Each size must cover the type byte and the
    // trailing next-size field, and the header must end by limit.
    if (++guard > 1000 || size < size_bytes + 1 || at + size > limit) return false;
    std::uint8_t type = static_cast<std::uint8_t>(b[at]);
    // The data lies between the type byte and the next-size field. Example: size 10 with 2-byte
    // sizes leaves 10-1-2 = 7 data bytes.
    std::string_view data = b.substr(at + 1, size - 1 - size_bytes);
    // A type 1 header replaces the file name taken from the base header.
    if (type == 0x01) file.assign(data);
    if (type == 0x02) {
      dir.assign(data);
      for (char& c : dir) {
        if (static_cast<std::uint8_t>(c) == 0xFF) c = '/';
      }
    }
    std::size_t next = at + size;
    size = size_bytes == 2 ? U16(b, next - 2) : U32(b, next - 4);
    at = next;
  }
  return true;
}

std::optional<LzhMember> LzhHeader(std::string_view b, std::size_t p) {
  // 24 bytes is the smallest header read. The method ID at offset 2 rejects most positions that
  // are not headers before any other parsing.
  if (p + 24 > b.size() || !LzhMethod(b.substr(p + 2, 5))) return std::nullopt;
  // Level is at byte 20; the packed data size is at bytes 7-10.
  const int level = static_cast<std::uint8_t>(b[p + 20]);
  const std::uint64_t packed = U32(b, p + 7);
  LzhMember member;
  std::string dir;
  std::string file;
  std::uint64_t end = 0;
  if (level == 0 || level == 1) {
    // At levels 0 and 1, byte 0 counts the header without its length and checksum bytes, hence +2.
    const std::size_t header = static_cast<std::uint8_t>(b[p]) + 2;
    if (header < 24 || p + header > b.size()) return std::nullopt;
    std::uint8_t sum = 0;
    // The checksum is the 8-bit sum of the header from offset 2 on. Example: bytes summing to
    // 0x1234 must match 0x34 stored at byte 1.
    for (std::size_t i = p + 2; i < p + header; ++i) sum += static_cast<std::uint8_t>(b[i]);
    if (sum != static_cast<std::uint8_t>(b[p + 1])) return std::nullopt;
    const std::size_t name_length = static_cast<std::uint8_t>(b[p + 21]);
    if (22 + name_length > header) return std::nullopt;
    file.assign(b.substr(p + 22, name_length));
    end = p + header + packed;  // level 1: the packed size counts the extended headers too
    // Extended headers lie inside the packed range at level 1, so they are walked only up to the
    // data end. When that end lies past the file, the check below rejects the header.
    if (level == 1 && end <= b.size() &&
        !LzhExtensions(b, p + header, 2, static_cast<std::size_t>(end), dir, file)) {
      return std::nullopt;
    }
  } else if (level == 2) {
    // Level 2: a 16-bit total header size at offset 0; the first extended-header size is at 24-25,
    // and the extended headers start at 26.
    const std::size_t header = U16(b, p);
    if (header < 26 || p + header > b.size()) return std::nullopt;
    if (!LzhExtensions(b, p + 26, 2, p + header, dir, file)) return std::nullopt;
    end = p + header + packed;
  } else if (level == 3) {
    // Every size is 4 bytes wide: the header's total size at 24, the first extended header's
    // size at 28, the extended headers from 32 on.
    if (p + 32 > b.size() || U16(b, p) != 4) return std::nullopt;
    const std::size_t header = U32(b, p + 24);
    if (header < 32 || p + header > b.size()) return std::nullopt;
    if (!LzhExtensions(b, p + 32, 4, p + header, dir, file)) return std::nullopt;
    end = p + header + packed;
  } else {
    return std::nullopt;
  }
  // A member whose data runs past the end of the file makes the whole header invalid, and walks
  // report that as damage.
  if (end > b.size()) return std::nullopt;
  member.next = static_cast<std::size_t>(end);
  // Joins directory and file with exactly one slash: "docs" and "a.txt" give "docs/a.txt".
  if (!dir.empty() && dir.back() != '/') dir += '/';
  member.name = dir + file;
  return member;
}

// ---- ARJ ----

struct ArjHeader {
  std::string_view basic;     // the basic header's bytes (empty: end of archive)
  std::size_t start = 0;      // offset of the header's signature
  std::size_t ext_begin = 0;  // offset of the extended headers (after the basic header's CRC)
  std::size_t next = 0;       // offset just past the header and its extended headers
};

std::optional<ArjHeader> ArjHeaderAt(std::string_view b, std::size_t p) {
  // An ARJ header starts with the bytes 0x60 0xEA followed by the 16-bit basic header size.
  if (p + 4 > b.size() || static_cast<std::uint8_t>(b[p]) != 0x60 ||
      static_cast<std::uint8_t>(b[p + 1]) != 0xEA) {
    return std::nullopt;
  }
  const std::size_t size = U16(b, p + 2);
  ArjHeader header;
  header.start = p;
  // Size 0 is the end-of-archive mark. basic stays empty, which callers test to stop.
  if (size == 0) {
    header.next = p + 4;
    return header;
  }
  // Larger basic headers are refused. The basic header and its 4-byte CRC must both fit in b.
  if (size > 2600 || p + 4 + size + 4 > b.size()) return std::nullopt;
  header.basic = b.substr(p + 4, size);
  // A CRC mismatch means no header here, which also lets WalkArj's scan pass over stray 0x60 bytes
  // in a program in front.
  if (dos::Crc32(header.basic) != U32(b, p + 4 + size)) return std::nullopt;
  std::size_t at = p + 8 + size;
  header.ext_begin = at;
  int guard = 0;
  while (true) {
    if (++guard > 1000 || at + 2 > b.size()) return std::nullopt;
    const std::size_t ext = U16(b, at);
    at += 2;
    if (ext == 0) break;
    // Each extended header is a 2-byte size, its data and a 4-byte CRC; that CRC is skipped, not
    // checked.
    at += ext + 4;
    if (at > b.size()) return std::nullopt;
  }
  header.next = at;
  return header;
}

}  // namespace

// Reads in 64 KiB chunks until end of file, retrying reads that a signal interrupted.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // errno is saved across close so the caller sees the read's error, not close's.
      const int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (put < 0 && errno == EINTR) continue;
    // A write that returns 0 would loop forever; it is reported as EIO instead.
    if (put <= 0) {
      const int error = put < 0 ? errno : EIO;
      ::close(fd);
      errno = error;
      return false;
    }
    at += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) return false;  // errno says why (a delayed write error)
  return true;
}

std::optional<std::size_t> FindZipEnd(std::string_view b) {
  if (b.size() < 22) return std::nullopt;
  std::optional<std::size_t> fitting;
  // The end record is 22 bytes plus a comment of at most 65535 bytes, so it cannot start before
  // size-22-65535.
  const std::size_t lowest = b.size() > 22 + 65535 ? b.size() - 22 - 65535 : 0;
  // Scans backwards from the last possible start, size-22, down to lowest; the post-decrement
  // makes p start at size-22. Example: a 100-byte buffer is scanned at p = 78 down to 0.
  for (std::size_t p = b.size() - 22 + 1; p-- > lowest;) {
    if (b.substr(p, 4) != std::string_view("PK\5\6", 4)) continue;
    // The comment length is at offset 20 of the record.
    const std::size_t end = p + 22 + U16(b, p + 20);
    if (end == b.size()) return p;
    // Keeps the first candidate met scanning backwards whose comment fits inside the file, as a
    // fallback when no comment ends exactly at the end.
    if (end < b.size() && !fitting) fitting = p;
  }
  return fitting;
}

ArchiveListing ListZipMembers(std::string_view b) {
  ArchiveListing listing;
  std::optional<std::size_t> end = FindZipEnd(b);
  if (!end) {
    listing.damaged = true;
    return listing;
  }
  // The central directory size is at offset 12 and its offset at 16; an offset of 0xFFFFFFFF sends
  // the lookup to the ZIP64 records.
  std::uint64_t size = U32(b, *end + 12);
  std::optional<std::size_t> start;
  if (U32(b, *end + 16) == 0xFFFFFFFFu) {
    start = Zip64CentralStart(b, *end, size);
  } else if (size <= *end) {
    // Counted back from the end record, so a program in front (self-extractor) does not matter.
    start = *end - static_cast<std::size_t>(size);
  }
  if (!start) {
    listing.damaged = true;
    return listing;
  }
  std::size_t p = *start;
  const std::size_t stop = *start + static_cast<std::size_t>(size);
  // Each central entry has a 46-byte fixed part with its signature; the name, extra field and
  // comment lengths are at offsets 28, 30 and 32.
  while (p + 46 <= stop && b.substr(p, 4) == std::string_view("PK\1\2", 4)) {
    const std::size_t name = U16(b, p + 28);
    const std::size_t next = p + 46 + name + U16(b, p + 30) + U16(b, p + 32);
    if (next > stop) break;
    listing.names.emplace_back(b.substr(p + 46, name));
    listing.crcs.push_back(U32(b, p + 16));
    p = next;
  }
  // Stopping anywhere but exactly at the directory's end marks damage; the names read so far are
  // kept.
  if (p != stop) listing.damaged = true;
  return listing;
}

namespace {

// One member of an LZH or ARJ archive: where its header begins, where its data ends.
struct Span {
  std::string name;
  // start is the header offset and end is just past the data, so [start, end) is the whole member,
  // copied byte for byte.
  std::size_t start = 0;
  std::size_t end = 0;
  std::uint8_t arj_flags = 0;  // ARJ only: the file header's flags
  bool arj_hard_link = false;  // ARJ only: a Unix hard link (its data lives in another member)
};

struct Walk {
  bool damaged = false;
  std::size_t first = 0;        // offset of the first header (after a program in front)
  // For LZH this equals first. For ARJ it is just past the archive header, so [0, body) holds the
  // program in front plus the archive header.
  std::size_t body = 0;         // offset of the first member header
  std::uint8_t main_flags = 0;  // ARJ only: the archive header's flags
  std::vector<Span> members;
};

Walk WalkLzh(std::string_view b) {
  Walk walk;
  std::optional<LzhMember> member;
  std::size_t p = 0;
  for (; p < std::min(b.size(), kSfxSearchBytes); ++p) {
    // A '-' at p+2 (the start of a method ID) is a cheap filter before a full parse.
    if (p + 2 >= b.size() || b[p + 2] != '-') continue;
    member = LzhHeader(b, p);
    if (member) break;
  }
  if (!member) {
    walk.damaged = true;
    return walk;
  }
  walk.first = walk.body = p;
  while (true) {
    walk.members.push_back({member->name, p, member->next});
    p = member->next;
    if (p >= b.size() || b[p] == '\0') break;  // end mark, or an archive written without one
    member = LzhHeader(b, p);
    // Anything that is neither an end mark nor a valid header is damage; the members found so far
    // stay listed.
    if (!member) {
      walk.damaged = true;
      break;
    }
  }
  return walk;
}

// The Unix special-file record of an ARJ member ("U" extended header): bits 5-7 of its third
// byte give the kind, 1 being a hard link.
bool ArjHardLink(std::string_view b, const ArjHeader& header) {
  // Walks the extended headers between ext_begin and next. In each, the byte at+2 is the record
  // type and at+4 carries the kind bits.
  std::size_t at = header.ext_begin;
  while (at + 2 <= header.next) {
    const std::size_t ext = U16(b, at);
    if (ext == 0) break;
    if (ext >= 3 && b[at + 2] == 'U' && ((static_cast<std::uint8_t>(b[at + 4]) >> 5) == 1))
      return true;
    at += 2 + ext + 4;
  }
  return false;
}

Walk WalkArj(std::string_view b) {
  Walk walk;
  std::optional<ArjHeader> header;
  std::size_t p = 0;
  // The archive header is the first 0x60 byte that opens a CRC-valid, non-empty header.
  for (; p < std::min(b.size(), kSfxSearchBytes); ++p) {
    if (static_cast<std::uint8_t>(b[p]) != 0x60) continue;
    header = ArjHeaderAt(b, p);
    if (header && !header->basic.empty()) break;
    header.reset();
  }
  if (!header || header->basic.size() < 30) {
    walk.damaged = true;
    return walk;
  }
  walk.first = p;
  // Flags are at byte 4 of every basic header.
  walk.main_flags = static_cast<std::uint8_t>(header->basic[4]);
  // The first header describes the archive itself; file headers follow until an empty one.
  p = walk.body = header->next;
  while (true) {
    header = ArjHeaderAt(b, p);
    if (!header) {
      walk.damaged = true;
      break;
    }
    if (header->basic.empty()) break;
    std::string_view basic = header->basic;
    // Byte 0 gives the size of the fixed part. The NUL-terminated stored name follows it, then the
    // comment.
    const std::size_t first = static_cast<std::uint8_t>(basic[0]);
    if (first < 30 || first > basic.size()) {
      walk.damaged = true;
      break;
    }
    std::string_view rest = basic.substr(first);
    // The compressed size is at bytes 12-15; the member's data follows its extended headers.
    const std::uint64_t packed = U32(basic, 12);
    if (header->next + packed > b.size() || rest.find('\0') == std::string_view::npos) {
      walk.damaged = true;
      break;
    }
    Span span{std::string(rest.substr(0, rest.find('\0'))), p,
              header->next + static_cast<std::size_t>(packed)};
    span.arj_flags = static_cast<std::uint8_t>(basic[4]);
    span.arj_hard_link = ArjHardLink(b, *header);
    walk.members.push_back(std::move(span));
    p = walk.members.back().end;
  }
  return walk;
}

ArchiveListing Names(const Walk& walk) {
  ArchiveListing listing;
  listing.damaged = walk.damaged;
  for (const Span& span : walk.members) listing.names.push_back(span.name);
  return listing;
}

// The comparison is exact and case-sensitive, so names must be given as the listing stored them.
bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

ArchiveListing ListLzhMembers(std::string_view b) {
  return Names(WalkLzh(b));
}

ArchiveListing ListArjMembers(std::string_view b) {
  return Names(WalkArj(b));
}

std::optional<std::string> LzhWithoutMembers(std::string_view b,
                                             const std::vector<std::string>& names) {
  Walk walk = WalkLzh(b);
  if (walk.damaged) return std::nullopt;
  std::string out(b.substr(0, walk.body));
  for (const Span& span : walk.members) {
    if (!Listed(names, span.name)) out += b.substr(span.start, span.end - span.start);
  }
  // The walk stops at the original end mark without copying it, so a fresh LZH end mark byte
  // closes the copy.
  out.push_back('\0');
  return out;
}

std::optional<std::string> ArjWithoutMembers(std::string_view b,
                                             const std::vector<std::string>& names) {
  Walk walk = WalkArj(b);
  if (walk.damaged) return std::nullopt;
  std::string out(b.substr(0, walk.body));
  // Damage-protection data after the end mark describes the old layout: it goes, and so does
  // the archive header's flag that announces it.
  out[walk.first + 4 + 4] = static_cast<char>(walk.main_flags & ~kArjProtected);
  // After the flag change, the archive header's CRC is recomputed and stored little-endian right
  // after its basic bytes.
  std::string_view main = std::string_view(out).substr(walk.first + 4, U16(out, walk.first + 2));
  const std::uint32_t crc = dos::Crc32(main);
  for (int i = 0; i < 4; ++i)
    out[walk.first + 4 + main.size() + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  for (const Span& span : walk.members) {
    if (!Listed(names, span.name)) out += b.substr(span.start, span.end - span.start);
  }
  // An empty header is the end mark. Bytes after the original end mark are not carried over.
  out += std::string("\x60\xEA\0\0", 4);
  return out;
}

std::optional<std::string> ArjUnsupported(std::string_view b) {
  Walk walk = WalkArj(b);
  if (walk.main_flags & kArjVolume) return "it is one volume of a multi-volume archive";
  for (const Span& span : walk.members) {
    // On a member, kArjVolume means it continues into the next volume and kArjContinued means it
    // comes from the previous one.
    if (span.arj_flags & (kArjVolume | kArjContinued))
      return "member " + span.name + " continues in another volume";
    if (span.arj_hard_link) return "member " + span.name + " is a hard link";
  }
  return std::nullopt;
}

bool ArjSecured(std::string_view b) {
  return (WalkArj(b).main_flags & kArjSecured) != 0;
}

std::vector<int> ExtractionRounds(const std::vector<std::string>& flat_names) {
  std::map<std::string, int> seen;
  std::vector<int> rounds;
  rounds.reserve(flat_names.size());
  for (const std::string& name : flat_names) {
    // Empty names go to round 0 and are not counted.
    if (name.empty()) {
      rounds.push_back(0);
      continue;
    }
    std::string key = name;
    for (char& c : key) {
      // Only ASCII letters are folded. Example: "A.TXT", "a.txt", "B" give rounds 0, 1, 0.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // seen[key]++ yields the count before the increment, starting from 0.
    rounds.push_back(seen[key]++);
  }
  return rounds;
}

namespace {

// The name the LZH reader writes a member under without its path: a Unix link is stored as
// "name|target" and made as "name".
std::string LzhFlatName(const std::string& stored) {
  // find returns npos when there is no '|', and substr then keeps the whole name.
  return HostName(std::string_view(stored).substr(0, stored.find('|')));
}

// The bare file name of each ARJ member in a flat copy.
std::vector<std::string> ArjFlatNames(const Walk& walk) {
  std::vector<std::string> names;
  int index = 0;
  for (const Span& span : walk.members) {
    ++index;
    std::string name = HostName(span.name);
    // index counts from 1 in archive order, so a third member with an empty name becomes
    // "MEMBER.3".
    if (name.empty()) name = "MEMBER." + std::to_string(index);
    names.push_back(std::move(name));
  }
  return names;
}

// ArjFlat: the flat copy of the members whose round is `round` (every member when rounds is
// empty).
std::string ArjFlat(std::string_view b, const Walk& walk, const std::vector<std::string>& names,
                    const std::vector<int>& rounds, int round) {
  // Copies the archive header verbatim but drops any program in front of it.
  std::string out(b.substr(walk.first, walk.body - walk.first));
  for (std::size_t i = 0; i < walk.members.size(); ++i) {
    // rounds is indexed by member position; callers make sure it has one entry per member.
    if (!rounds.empty() && rounds[i] != round) continue;
    const Span& span = walk.members[i];
    std::optional<ArjHeader> header = ArjHeaderAt(b, span.start);
    std::string_view basic = header->basic;
    const std::size_t first = static_cast<std::uint8_t>(basic[0]);
    std::string_view rest = basic.substr(first);
    const std::size_t name_end = rest.find('\0');
    std::string new_basic(basic.substr(0, first));
    new_basic[24] = 0;  // the name is a bare file name: no path part
    new_basic[25] = 0;
    new_basic += names[i];
    // Keeps everything from the name's NUL on: the terminator and the comment.
    new_basic += rest.substr(name_end);
    out += "\x60\xEA";
    out.push_back(static_cast<char>(new_basic.size() & 0xFF));
    out.push_back(static_cast<char>(new_basic.size() >> 8));
    out += new_basic;
    // The name changed, so the basic header's CRC is computed again over the new bytes.
    const std::uint32_t crc = dos::Crc32(new_basic);
    for (int shift = 0; shift < 32; shift += 8)
      out.push_back(static_cast<char>((crc >> shift) & 0xFF));
    out += std::string(2, '\0');  // no extended headers: no link or device records
    // The member's data alone, from the end of its original extended headers to its span end.
    out += b.substr(header->next, span.end - header->next);
  }
  out += std::string("\x60\xEA\0\0", 4);
  return out;
}

}  // namespace

std::optional<std::string> ArjFlatCopy(std::string_view b) {
  Walk walk = WalkArj(b);
  if (walk.damaged) return std::nullopt;
  // Empty rounds select every member.
  return ArjFlat(b, walk, ArjFlatNames(walk), {}, 0);
}

std::optional<std::vector<int>> ArjExtractionRounds(std::string_view b) {
  Walk walk = WalkArj(b);
  if (walk.damaged) return std::nullopt;
  return ExtractionRounds(ArjFlatNames(walk));
}

std::optional<std::string> ArjFlatRoundCopy(std::string_view b, const std::vector<int>& rounds,
                                            int round) {
  Walk walk = WalkArj(b);
  // rounds must come from the same archive: exactly one entry per member.
  if (walk.damaged || rounds.size() != walk.members.size()) return std::nullopt;
  return ArjFlat(b, walk, ArjFlatNames(walk), rounds, round);
}

std::optional<std::vector<int>> LzhExtractionRounds(std::string_view b) {
  Walk walk = WalkLzh(b);
  if (walk.damaged) return std::nullopt;
  std::vector<std::string> names;
  for (const Span& span : walk.members) names.push_back(LzhFlatName(span.name));
  return ExtractionRounds(names);
}

std::optional<std::string> LzhRoundCopy(std::string_view b, const std::vector<int>& rounds,
                                        int round) {
  Walk walk = WalkLzh(b);
  if (walk.damaged || rounds.size() != walk.members.size()) return std::nullopt;
  std::string out(b.substr(0, walk.body));
  for (std::size_t i = 0; i < walk.members.size(); ++i) {
    // LZH members are copied unchanged, headers and stored paths included.
    if (rounds[i] == round) {
      out += b.substr(walk.members[i].start, walk.members[i].end - walk.members[i].start);
    }
  }
  out.push_back('\0');
  return out;
}

std::vector<std::string> MatchMembers(const std::vector<std::string>& names,
                                      std::string_view dos_mask) {
  std::vector<std::string> matches;
  for (const std::string& name : names) {
    std::string last = HostName(name);
    // Members whose HostName is empty are never matched, whatever the mask.
    if (!last.empty() && dos::WildcardMatch(dos_mask, last)) matches.push_back(name);
  }
  return matches;
}

}  // namespace adapters
