// The header readers against archives made by the real archivers, and against damaged and
// hostile headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archives/archive_kind.h"
#include "archives/arj_headers.h"
#include "archives/byte_source.h"
#include "archives/lzh_headers.h"
#include "archives/zip_headers.h"
#include "dupcheck/dupcheck_fixture.h"
#include "dupcheck/member_identity.h"

namespace {

namespace fs = std::filesystem;
using archives::ArchiveKind;
using archives::MemberListing;
using archives::MemorySource;
using dupcheck_test::Format;
using testing_support::ReadFile;
using testing_support::TempDir;

// Wraps the bytes in a MemorySource and picks the reader for the kind; kNone falls through to an
// empty MemberListing.
MemberListing Read(ArchiveKind kind, std::string_view bytes) {
  MemorySource source(bytes);
  switch (kind) {
    case ArchiveKind::kZip:
      return archives::ReadZipMembers(source);
    case ArchiveKind::kArj:
      return archives::ReadArjMembers(source);
    case ArchiveKind::kLzh:
      return archives::ReadLzhMembers(source);
    case ArchiveKind::kNone:
      break;
  }
  return {};
}

// Detection sees only the bytes, never a file name.
ArchiveKind Detect(std::string_view bytes) {
  MemorySource source(bytes);
  return archives::DetectArchiveKind(source);
}

// Pairs each archiver format with the kind detection must report; has_crc turns off the CRC-32
// check for the three LZH levels.
struct FormatCase {
  Format format;
  ArchiveKind kind;
  bool has_crc;  // LZH headers carry no CRC-32
  const char* label;
};

const FormatCase kFormats[] = {
    {Format::kZip, ArchiveKind::kZip, true, "zip"},
    {Format::kArj, ArchiveKind::kArj, true, "arj"},
    {Format::kLzh0, ArchiveKind::kLzh, false, "lzh level 0"},
    {Format::kLzh1, ArchiveKind::kLzh, false, "lzh level 1"},
    {Format::kLzh2, ArchiveKind::kLzh, false, "lzh level 2"},
};

TEST(ArchiveHeadersTest, RealArchivesListEveryMemberWithItsContentIdentity) {
  TempDir dir;
  const dupcheck_test::Members members = dupcheck_test::TenMembers();
  // Each format builds a real archive of TenMembers, then checks detection, the member count, each
  // member's size and CRC, and reading behind an executable prefix.
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.label);
    const fs::path archive =
        dir / (std::string("T") + std::to_string(static_cast<int>(c.format)) + ".X");
    dupcheck_test::MakeArchive(c.format, members, archive);
    const std::string bytes = ReadFile(archive);
    EXPECT_EQ(Detect(bytes), c.kind);
    const MemberListing listing = Read(c.kind, bytes);
    ASSERT_TRUE(listing.ok()) << listing.error;
    ASSERT_EQ(listing.members.size(), members.size());
    for (const archives::ListedMember& m : listing.members) {
      SCOPED_TRACE(m.name);
      // Every listed name must be one of the packed members; an unknown name stops this format's
      // checks.
      ASSERT_EQ(members.count(m.name), 1u);
      const std::string& data = members.at(m.name);
      EXPECT_EQ(m.size, data.size());
      if (c.has_crc) {
        EXPECT_EQ(m.crc32, dos::Crc32(data));
      }
      EXPECT_TRUE(m.is_file);
    }
    // FILE_ID.DIZ takes no part; the ten others do, once each.
    EXPECT_EQ(dupcheck::DistinctMembers(listing.members).size(), 10u);

    // Behind a self-extractor's program the archive is still found and read.
    const std::string sfx = "MZ" + std::string(3000, '\x90') + bytes;
    // 3002 bytes of "MZ" and 0x90 filler stand in front, so both detection and the reader must
    // search past them to reach the archive.
    EXPECT_EQ(Detect(sfx), c.kind);
    EXPECT_EQ(Read(c.kind, sfx).members.size(), members.size());
  }
}

// Reads through HostFile instead of memory: zip -r adds a folder entry, and -fz forces zip64
// records, each of which the ZIP reader must take.
TEST(ArchiveHeadersTest, FoldersZip64AndHostFileReads) {
  TempDir dir;
  dupcheck_test::Members members = {{"TOP.TXT", "top level\n"}, {"SUB/DEEP.TXT", "deeper\n"}};
  dupcheck_test::MakeArchive(Format::kZip, members, dir / "TREE.ZIP", {"-r"});
  dupcheck_test::MakeArchive(Format::kZip, members, dir / "Z64.ZIP", {"-fz"});
  for (const char* name : {"TREE.ZIP", "Z64.ZIP"}) {
    SCOPED_TRACE(name);
    std::optional<archives::HostFile> file = archives::HostFile::Open(dir / name);
    ASSERT_TRUE(file);
    const MemberListing listing = archives::ReadZipMembers(*file);
    ASSERT_TRUE(listing.ok()) << listing.error;
    std::size_t files = 0;
    for (const archives::ListedMember& m : listing.members) {
      if (!m.is_file) {
        // Entries that are not files are folders, whose name ends in '/'; only the two files are
        // counted and CRC-checked.
        EXPECT_EQ(m.name.back(), '/');  // the folder entry zip -r adds
        continue;
      }
      ++files;
      EXPECT_EQ(m.crc32, dos::Crc32(members.at(m.name))) << m.name;
    }
    EXPECT_EQ(files, 2u);
    // HostFile's CRC-32 over the whole file must equal the CRC of the same bytes read separately.
    EXPECT_EQ(file->Crc32(), dos::Crc32(ReadFile(dir / name)));
  }
}

// Little-endian: low byte first, so 0x1234 is written as 0x34, 0x12; Put32 writes the low half,
// then the high half.
void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// ZipWithCentral: a ZIP end record behind a central directory of `entries` copies of one entry.
std::string ZipWithCentral(std::size_t entries, std::uint32_t claimed_size_delta = 0) {
  // Each entry is 47 bytes: 4 of signature, 12 zero bytes up to the CRC at offset 16, packed size
  // at 20, unpacked size at 24, name length at 28, 16 zero bytes to offset 46, then the one-byte
  // name.
  std::string entry("PK\1\2", 4);
  entry += std::string(12, '\0');
  Put32(entry, 0x12345678);  // CRC-32
  Put32(entry, 5);           // packed
  Put32(entry, 5);           // unpacked
  Put16(entry, 1);           // name length
  entry += std::string(16, '\0');
  entry += "X";
  std::string central;
  // With 70000 entries this is 3,290,000 bytes, reserved at once.
  central.reserve(entry.size() * entries);
  for (std::size_t i = 0; i < entries; ++i) central += entry;
  std::string out = central;
  out += std::string("PK\5\6", 4);
  out += std::string(4, '\0');
  // The end record holds 16-bit counts: 70000 & 0xFFFF gives 4464 while 70000 entries precede it,
  // and 65535 still fits.
  Put16(out, static_cast<std::uint32_t>(entries & 0xFFFF));
  Put16(out, static_cast<std::uint32_t>(entries & 0xFFFF));
  // The directory size is claimed_size_delta bytes larger than the real one: with 3 entries, 141 +
  // 1000 = 1141, more than the whole 163-byte file.
  Put32(out, static_cast<std::uint32_t>(central.size()) + claimed_size_delta);
  // The directory's offset is 0, since it starts the file and no local headers come before it; the
  // last two bytes make an empty comment.
  Put32(out, 0);
  Put16(out, 0);
  return out;
}

TEST(ArchiveHeadersTest, DamagedAndHostileHeadersGiveAReasonNotAList) {
  TempDir dir;
  const dupcheck_test::Members members = dupcheck_test::TenMembers();
  dupcheck_test::MakeArchive(Format::kZip, members, dir / "A.ZIP");
  dupcheck_test::MakeArchive(Format::kArj, members, dir / "A.ARJ");
  dupcheck_test::MakeArchive(Format::kLzh2, members, dir / "A.LZH");
  const std::string zip = ReadFile(dir / "A.ZIP");
  const std::string arj = ReadFile(dir / "A.ARJ");
  const std::string lzh = ReadFile(dir / "A.LZH");

  std::string arj_bad_crc = arj;
  arj_bad_crc[arj.size() / 2] ^= 0x55;  // lands in some member's data: the chain stays whole
  std::string arj_bad_header = arj;
  arj_bad_header[10] ^= 0x55;  // inside the main header: its CRC no longer fits
  std::string lzh_bad_sum = lzh;
  lzh_bad_sum[10] = '\x7F';  // the first member's packed size now points past the end

  struct Case {
    const char* label;
    ArchiveKind kind;
    std::string bytes;
    bool ok;
  };
  // Damage in member data alone leaves an ARJ listing whole, while damage to headers, sizes,
  // counts or the file's end must be reported.
  const Case cases[] = {
      {"zip cut in its central directory", ArchiveKind::kZip, zip.substr(0, zip.size() - 40),
       false},
      {"zip cut to its first half", ArchiveKind::kZip, zip.substr(0, zip.size() / 2), false},
      {"zip central directory larger than the file", ArchiveKind::kZip, ZipWithCentral(3, 1000),
       false},
      {"zip listing 70000 members", ArchiveKind::kZip, ZipWithCentral(70000), false},
      {"zip listing 65535 members", ArchiveKind::kZip, ZipWithCentral(65535), true},
      {"zip of nothing but an end record", ArchiveKind::kZip, ZipWithCentral(0), true},
      {"arj cut short", ArchiveKind::kArj, arj.substr(0, arj.size() - 10), false},
      {"arj without its end header", ArchiveKind::kArj, arj.substr(0, arj.size() - 4), false},
      {"arj header with a bad CRC", ArchiveKind::kArj, arj_bad_header, false},
      {"arj with damaged member data", ArchiveKind::kArj, arj_bad_crc, true},
      {"lzh cut short", ArchiveKind::kLzh, lzh.substr(0, lzh.size() - 100), false},
      {"lzh size pointing past the end", ArchiveKind::kLzh, lzh_bad_sum, false},
      {"empty file", ArchiveKind::kZip, "", false},
      {"text file", ArchiveKind::kArj, "just some text", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const MemberListing listing = Read(c.kind, c.bytes);
    // On a mismatch, the reader's error text is printed to show which check fired.
    EXPECT_EQ(listing.ok(), c.ok) << listing.error;
    if (!c.ok) {
      // A failed read must not hand back any of the members it got to before failing.
      EXPECT_TRUE(listing.members.empty());
    }
  }
}

TEST(ArchiveHeadersTest, KindIsToldFromTheBytesNotTheName) {
  struct Case {
    const char* label;
    std::string bytes;
    ArchiveKind kind;
  };
  // Only leading signature bytes decide: an MZ program with no archive behind it is kNone, and
  // dashes around an unknown method name are not taken for LZH.
  const Case cases[] = {
      {"plain text", "hello world", ArchiveKind::kNone},
      {"empty", "", ArchiveKind::kNone},
      {"program without an archive", "MZ" + std::string(5000, '\0'), ArchiveKind::kNone},
      {"zip signature", std::string("PK\3\4", 4) + std::string(30, '\0'), ArchiveKind::kZip},
      {"arj signature", std::string("\x60\xEA\0\0", 4), ArchiveKind::kArj},
      {"lzh method", std::string("\x20\x00-lh5-", 7), ArchiveKind::kLzh},
      {"dashes but no method", std::string("\x20\x00-xx5-", 7), ArchiveKind::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Detect(c.bytes), c.kind);
  }
}

}  // namespace
