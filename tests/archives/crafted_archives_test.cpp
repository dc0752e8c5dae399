// One table of crafted archives, made by the real zip, arj and jlha and then edited byte by byte,
// read by the one header reader that the adapters (listing and deletion) and the duplicate
// checker (the index) share: the names, the damaged-or-not verdict, whether a ZIP's local
// headers disagree with its central directory, and the kind found from the bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive_kind.h"
#include "archives/arj_headers.h"
#include "archives/byte_source.h"
#include "archives/lzh_headers.h"
#include "archives/zip_headers.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using archives::ArchiveKind;
using Names = std::vector<std::string>;

constexpr std::string_view kFirst = "first member, at the top\n";
constexpr std::string_view kSecond = "second member, two folders down\n";

std::uint32_t Get16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}

std::uint32_t Get32(std::string_view b, std::size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

void Set16(std::string& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Set32(std::string& b, std::size_t at, std::uint32_t v) {
  Set16(b, at, v & 0xFFFF);
  Set16(b, at + 2, v >> 16);
}

std::size_t Find(std::string_view bytes, std::string_view what, std::size_t from = 0) {
  const std::size_t at = bytes.find(what, from);
  EXPECT_NE(at, std::string_view::npos) << what;
  return at == std::string_view::npos ? 0 : at;
}

std::string Flip(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
  return bytes;
}

// Pack: the archive a real archiver makes of TOP.TXT and DIR/SUB/DEEP.TXT.
std::string Pack(const fs::path& dir, std::vector<std::string> argv, const std::string& name) {
  const fs::path src = dir / ("src-" + name);
  fs::create_directories(src / "DIR" / "SUB");
  testing_support::WriteFile(src / "TOP.TXT", kFirst);
  testing_support::WriteFile(src / "DIR" / "SUB" / "DEEP.TXT", kSecond);
  argv.push_back((dir / name).string());
  argv.push_back("TOP.TXT");
  argv.push_back("DIR/SUB/DEEP.TXT");
  testing_support::RunToolChecked(src, argv);
  return testing_support::ReadFile(dir / name);
}

// ZipCentral: where the central directory starts (the end record's own offset field; no
// program in front).
std::size_t ZipCentral(std::string_view zip) {
  return Get32(zip, zip.rfind(std::string_view("PK\5\6", 4)) + 16);
}

// LzhCrc16: the CRC-16 of LZH archives (reflected polynomial 0xA001, initial value 0).
std::uint32_t LzhCrc16(std::string_view bytes) {
  std::uint32_t crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// Level3: a level-2 LZH archive rewritten with level-3 headers, where every size is 4 bytes
// wide: the header's total size at 24, the first extended header's size at 28. The header's own
// CRC-16 (extended header 0) is taken anew over the new header.
std::string Level3(std::string_view level2) {
  std::string out;
  std::size_t p = 0;
  while (p < level2.size() && level2[p] != '\0') {
    const std::size_t size = Get16(level2, p);
    std::string header(level2.substr(p, 24));
    Set16(header, 0, 4);
    header[20] = 3;
    std::string extended;
    std::size_t at = p + 26;
    std::size_t next = Get16(level2, p + 24);
    std::size_t crc_at = 0;
    while (next != 0) {
      if (level2[at] == '\0') crc_at = 32 + extended.size() + 1;
      extended += level2.substr(at, next - 2);
      const std::size_t following = Get16(level2, at + next - 2);
      extended += std::string(4, '\0');
      Set32(extended, extended.size() - 4, following == 0 ? 0 : following + 2);
      at += next;
      next = following;
    }
    const std::size_t first = Get16(level2, p + 24);
    header += std::string(8, '\0');
    Set32(header, 28, first == 0 ? 0 : first + 2);
    header += extended;
    Set32(header, 24, static_cast<std::uint32_t>(header.size()));
    if (crc_at != 0) {
      Set16(header, crc_at, 0);
      Set16(header, crc_at, LzhCrc16(header));
    }
    const std::size_t packed = Get32(level2, p + 7);
    out += header;
    out += level2.substr(p + size, packed);
    p += size + packed;
  }
  out.push_back('\0');
  return out;
}

struct Crafted {
  std::string label;
  ArchiveKind kind;
  std::string bytes;
  bool damaged;
  Names names;            // when not damaged
  bool disagree = false;  // ZIP: a local header says otherwise than the central directory
};

std::vector<Crafted> CraftedArchives(const fs::path& dir) {
  const Names both = {"TOP.TXT", "DIR/SUB/DEEP.TXT"};
  const std::string mz = "MZ" + std::string(3000, '\x90');
  const std::string shell = "#!/bin/sh\necho this is no program\nexit 0\n";
  std::vector<Crafted> cases;

  // ZIP.
  const std::string zip = Pack(dir, {"zip", "-q", "-X", "-D"}, "PLAIN.ZIP");
  const std::size_t central = ZipCentral(zip);
  cases.push_back({"zip whole", ArchiveKind::kZip, zip, false, both});
  cases.push_back({"zip cut in the first member's data",
                   ArchiveKind::kZip,
                   zip.substr(0, Find(zip, kFirst) + 4),
                   true,
                   {}});
  cases.push_back({"zip cut in the central directory",
                   ArchiveKind::kZip,
                   zip.substr(0, central + 10),
                   true,
                   {}});
  cases.push_back(
      {"zip cut in the end record", ArchiveKind::kZip, zip.substr(0, zip.size() - 5), true, {}});
  cases.push_back({"zip behind a program", ArchiveKind::kZip, mz + zip, false, both});
  cases.push_back({"zip behind a shell script", ArchiveKind::kZip, shell + zip, false, both});
  cases.push_back({"zip with no member",
                   ArchiveKind::kZip,
                   std::string("PK\5\6", 4) + std::string(18, '\0'),
                   false,
                   {}});
  cases.push_back({"zip64 records", ArchiveKind::kZip,
                   Pack(dir, {"zip", "-q", "-X", "-D", "-fz"}, "Z64.ZIP"), false, both});
  {
    std::string bigger = zip;
    const std::size_t end = bigger.rfind(std::string_view("PK\5\6", 4));
    Set32(bigger, end + 12, Get32(bigger, end + 12) + 1);
    cases.push_back(
        {"zip central directory claims one byte more", ArchiveKind::kZip, bigger, true, {}});
  }
  // The central directory says what a member is, and so does the local header in front of its
  // data, which is what unzip tests and extracts by.
  {
    std::string other_crc = zip;
    Set32(other_crc, central + 16, Get32(zip, central + 16) ^ 0x5A5A5A5A);
    cases.push_back({"zip central CRC differs from the local header", ArchiveKind::kZip, other_crc,
                     false, both, true});
    std::string other_name = zip;
    other_name[central + 46] = 'X';
    cases.push_back({"zip central name differs from the local header", ArchiveKind::kZip,
                     other_name, false, Names{"XOP.TXT", "DIR/SUB/DEEP.TXT"}, true});
    // The second entry: the first agrees, the walk must look at every member.
    const std::size_t second = central + 46 + Get16(zip, central + 28) + Get16(zip, central + 30) +
                               Get16(zip, central + 32);
    std::string other_size = zip;
    Set32(other_size, second + 24, Get32(zip, second + 24) + 1);
    cases.push_back({"zip central size differs from the local header", ArchiveKind::kZip,
                     other_size, false, both, true});
    std::string other_packed = zip;
    Set32(other_packed, second + 20, Get32(zip, second + 20) - 1);
    cases.push_back({"zip central packed size differs from the local header", ArchiveKind::kZip,
                     other_packed, false, both, true});
  }

  // LZH, header levels 0-3. Level 0 keeps the folder in the name with DOS separators.
  const std::string level2 = Pack(dir, {"jlha", "a2q"}, "L2.LZH");
  const std::string lzh[] = {Pack(dir, {"jlha", "a0q"}, "L0.LZH"),
                             Pack(dir, {"jlha", "a1q"}, "L1.LZH"), level2, Level3(level2)};
  for (int level = 0; level <= 3; ++level) {
    const std::string& bytes = lzh[level];
    const std::string l = "lzh level " + std::to_string(level) + " ";
    const Names names = level == 0 ? Names{"TOP.TXT", "DIR\\SUB\\DEEP.TXT"} : both;
    cases.push_back({l + "whole", ArchiveKind::kLzh, bytes, false, names});
    cases.push_back({l + "cut in the first member's data",
                     ArchiveKind::kLzh,
                     bytes.substr(0, Find(bytes, kFirst) + 4),
                     true,
                     {}});
    // The second header ends a few bytes before the second member's data.
    cases.push_back({l + "cut in the second header",
                     ArchiveKind::kLzh,
                     bytes.substr(0, Find(bytes, kSecond) - 3),
                     true,
                     {}});
    cases.push_back({l + "without its end mark", ArchiveKind::kLzh,
                     bytes.substr(0, bytes.size() - 1), false, names});
    cases.push_back({l + "behind a program", ArchiveKind::kLzh, mz + bytes, false, names});
    cases.push_back({l + "behind a shell script", ArchiveKind::kLzh, shell + bytes, false, names});
    // Levels 0 and 1 carry a checksum of the header bytes, levels 2 and 3 a CRC-16 of the
    // header: the LZH reader lists and extracts nothing from a bad one, yet reports success.
    cases.push_back({l + "bad header check in the first header",
                     ArchiveKind::kLzh,
                     Flip(bytes, Find(bytes, "TOP.TXT")),
                     true,
                     {}});
    cases.push_back({l + "bad header check in the second header",
                     ArchiveKind::kLzh,
                     Flip(bytes, Find(bytes, "DEEP.TXT")),
                     true,
                     {}});
  }

  // ARJ.
  const std::string arj = Pack(dir, {"arj", "a", "-y"}, "PLAIN.ARJ");
  const std::size_t main_end = 4 + Get16(arj, 2) + 4 + 2;
  cases.push_back({"arj whole", ArchiveKind::kArj, arj, false, both});
  cases.push_back({"arj cut in the first member's data",
                   ArchiveKind::kArj,
                   arj.substr(0, Find(arj, kFirst) + 4),
                   true,
                   {}});
  cases.push_back({"arj cut before the end header",
                   ArchiveKind::kArj,
                   arj.substr(0, arj.size() - 4),
                   true,
                   {}});
  cases.push_back({"arj bad CRC in the main header",
                   ArchiveKind::kArj,
                   Flip(arj, Find(arj, "PLAIN.ARJ")),
                   true,
                   {}});
  cases.push_back({"arj bad CRC in a file header",
                   ArchiveKind::kArj,
                   Flip(arj, Find(arj, "DEEP.TXT")),
                   true,
                   {}});
  cases.push_back({"arj behind a program", ArchiveKind::kArj, mz + arj, false, both});
  cases.push_back({"arj behind a shell script", ArchiveKind::kArj, shell + arj, false, both});
  cases.push_back({"arj with no member",
                   ArchiveKind::kArj,
                   arj.substr(0, main_end) + std::string("\x60\xEA\0\0", 4),
                   false,
                   {}});

  // No archive at all.
  cases.push_back({"zip: text only", ArchiveKind::kZip, "no archive here", true, {}});
  cases.push_back({"lzh: text only", ArchiveKind::kLzh, "no archive here", true, {}});
  cases.push_back({"arj: text only", ArchiveKind::kArj, "no archive here", true, {}});
  return cases;
}

archives::MemberListing Read(ArchiveKind kind, std::string_view bytes) {
  switch (kind) {
    case ArchiveKind::kZip:
      return archives::ListZipMembers(bytes);
    case ArchiveKind::kLzh:
      return archives::ListLzhMembers(bytes);
    case ArchiveKind::kArj:
      return archives::ListArjMembers(bytes);
    case ArchiveKind::kNone:
      break;
  }
  return {};
}

TEST(CraftedArchives, NamesVerdictAndKind) {
  testing_support::TempDir dir;
  for (const Crafted& c : CraftedArchives(dir.path())) {
    SCOPED_TRACE(c.label);
    const archives::MemberListing listing = Read(c.kind, c.bytes);
    EXPECT_EQ(!listing.ok(), c.damaged) << listing.error;
    // A damaged archive gives a reason, never a part of its list.
    EXPECT_EQ(archives::MemberNames(listing), c.damaged ? Names{} : c.names);
    EXPECT_EQ(!listing.headers_disagree.empty(), c.disagree) << listing.headers_disagree;
    // An archive that is whole is also found as one, whatever stands in front of it.
    if (!c.damaged) {
      archives::MemorySource source(c.bytes);
      EXPECT_EQ(archives::DetectArchiveKind(source), c.kind);
    }
  }
}

// The level-3 rewrite above is an archive the real LZH reader takes whole. (Its exit code says
// nothing: it skips a header it cannot take and still exits with 0.)
TEST(CraftedArchives, Level3RewriteIsReadByTheRealReader) {
  testing_support::TempDir dir;
  const std::string level2 = Pack(dir.path(), {"jlha", "a2q"}, "L2.LZH");
  testing_support::WriteFile(dir / "L3.LZH", Level3(level2));
  const testing_support::CaughtRun run =
      testing_support::RunCatching(dir.path(), {"lhasa", "l", "L3.LZH"}, dir / "list.out");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("Total         2 files"), std::string::npos) << run.output;
}

}  // namespace
