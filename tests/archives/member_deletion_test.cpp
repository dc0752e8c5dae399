/*
 * Tests the ZIP, LZH and ARJ readers: listing member names, skipping a program in front, rejecting
 * damaged input, deleting an LZH member, flattening ARJ member names and replacing a ZIP comment.
 * Each test builds its archive in memory with the adapter_test writers at one fixed time stamp,
 * passes the bytes to an archives function, and checks the names read back through Names. A
 * listing reports damage through ok(), and in every damaged case here it also leaves its member
 * list empty rather than partly filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/adapter_fixture.h"
#include "archives/arj_flat_copy.h"
#include "archives/arj_headers.h"
#include "archives/lzh_headers.h"
#include "archives/member_deletion.h"
#include "archives/zip_comment.h"
#include "archives/zip_headers.h"
#include "support/testenv.h"

namespace {

using adapter_test::Member;
using NameList = std::vector<std::string>;

// Reduces a listing to its member names in archive order, so expectations compare plain string
// vectors.
NameList Names(const archives::MemberListing& listing) {
  return archives::MemberNames(listing);
}

// One fixed time stamp for every archive written here, so the built bytes never depend on the
// clock.
const std::time_t kWhen = adapter_test::Stamp(2001, 2, 3, 4, 5, 6);

TEST(ArchiveMembers, ReadsTheNamesOfEachKind) {
  // One name carries a directory path and mixed case, so each reader must keep both exactly as
  // written.
  const std::vector<Member> members = {{"README.TXT", "read me"}, {"sub/dir/File.Dat", "data"}};
  EXPECT_EQ(Names(archives::ListZipMembers(adapter_test::ZipArchive(members, kWhen))),
            (NameList{"README.TXT", "sub/dir/File.Dat"}));
  EXPECT_EQ(Names(archives::ListLzhMembers(adapter_test::LzhArchive(members, kWhen))),
            (NameList{"README.TXT", "sub/dir/File.Dat"}));
  EXPECT_EQ(Names(archives::ListArjMembers(adapter_test::ArjArchive(members, kWhen))),
            (NameList{"README.TXT", "sub/dir/File.Dat"}));
}

// Level-3 headers widen every size field to 4 bytes: the header's total size sits at offset 24
// and the first extended header's size at 28. lhasa tests the archive first, so the writer is
// known to make what a real reader takes.
TEST(ArchiveMembers, LzhLevel3Headers) {
  const std::vector<Member> members = {{"README.TXT", "read me"}, {"sub/dir/File.Dat", "data"}};
  // The last argument asks the writer for level-3 headers instead of its default level.
  const std::string lzh = adapter_test::LzhArchiveOfLevel(members, kWhen, 3);
  testing_support::TempDir tmp;
  testing_support::WriteFile(tmp / "LEVEL3.LZH", lzh);
  // If the external lhasa test exits nonzero, the test stops here and the readers are never
  // checked.
  ASSERT_EQ(adapter_test::RunTool(tmp.path(), {"lhasa", "t", "LEVEL3.LZH"}), 0);

  const archives::MemberListing listing = archives::ListLzhMembers(lzh);
  EXPECT_TRUE(listing.ok());
  EXPECT_EQ(Names(listing), (NameList{"README.TXT", "sub/dir/File.Dat"}));
  // An empty optional would mean the deletion failed; on success, the remaining archive must list
  // only the other member.
  const auto without = archives::LzhWithoutMembers(lzh, {"README.TXT"});
  ASSERT_TRUE(without.has_value());
  EXPECT_EQ(Names(archives::ListLzhMembers(*without)), NameList{"sub/dir/File.Dat"});
}

TEST(ArchiveMembers, ProgramInFrontIsSkipped) {
  // Three thousand filler bytes stand for a program in front of the archive, which each reader has
  // to get past to reach its first header.
  const std::string loader(3000, 'M');
  const std::vector<Member> members = {{"A.TXT", "a"}};
  EXPECT_EQ(Names(archives::ListZipMembers(loader + adapter_test::ZipArchive(members, kWhen))),
            NameList{"A.TXT"});
  EXPECT_EQ(Names(archives::ListLzhMembers(loader + adapter_test::LzhArchive(members, kWhen))),
            NameList{"A.TXT"});
  EXPECT_EQ(Names(archives::ListArjMembers(loader + adapter_test::ArjArchive(members, kWhen))),
            NameList{"A.TXT"});
}

TEST(ArchiveMembers, DamageIsSeen) {
  // The first member gets 200 bytes of data so that the 100-byte cut below falls inside it.
  const std::vector<Member> members = {{"A.TXT", std::string(200, 'a')}, {"B.TXT", "b"}};
  const std::string lzh = adapter_test::LzhArchive(members, kWhen);
  const std::string arj = adapter_test::ArjArchive(members, kWhen);
  const std::string zip = adapter_test::ZipArchive(members, kWhen);
  std::string bad_checksum = adapter_test::ArjArchive(members, kWhen);
  // Only one byte of the second member's name changes, so every length still fits and the header
  // CRC alone is left to catch the damage.
  bad_checksum[bad_checksum.find("B.TXT")] = 'C';  // the header CRC no longer fits
  struct Case {
    const char* why;
    archives::MemberListing listing;
  } cases[] = {
      {"LZH cut inside the first member", archives::ListLzhMembers(lzh.substr(0, 100))},
      {"LZH cut inside the second header", archives::ListLzhMembers(lzh.substr(0, lzh.size() - 8))},
      {"LZH garbage", archives::ListLzhMembers("this is no archive at all")},
      {"ARJ cut", archives::ListArjMembers(arj.substr(0, arj.size() - 30))},
      {"ARJ header CRC", archives::ListArjMembers(bad_checksum)},
      {"ZIP cut", archives::ListZipMembers(zip.substr(0, zip.size() - 5))},
  };
  // Each damaged input must both fail ok() and report no members at all.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(c.listing.ok());
    EXPECT_TRUE(c.listing.members.empty());
  }
  EXPECT_TRUE(archives::ListLzhMembers(lzh).ok());
  // An LZH archive that ends at a member boundary without the end mark still reads whole.
  EXPECT_TRUE(archives::ListLzhMembers(lzh.substr(0, lzh.size() - 1)).ok());
}

TEST(ArchiveMembers, ArjFlatCopyLeavesBareNamesOnly) {
  // Parent steps, a backslash path, a leading slash, a subdirectory and a bare ".." each test how
  // the flat copy reduces a name.
  const std::string arj = adapter_test::ArjArchive({{"../escape", "1"},
                                                    {"..\\x.txt", "2"},
                                                    {"/abs/y.txt", "3"},
                                                    {"sub/z.txt", "4"},
                                                    {"..", "5"}},
                                                   kWhen);
  std::optional<std::string> flat = archives::ArjFlatCopy(arj);
  ASSERT_TRUE(flat.has_value());
  archives::MemberListing listing = archives::ListArjMembers(*flat);
  EXPECT_TRUE(listing.ok());
  // Each name keeps only its last part; ".." leaves nothing, so the fifth member is named MEMBER.5
  // instead.
  EXPECT_EQ(Names(listing), (NameList{"escape", "x.txt", "y.txt", "z.txt", "MEMBER.5"}));
  // A cut archive gives no copy at all, not a partial one.
  EXPECT_FALSE(archives::ArjFlatCopy(arj.substr(0, arj.size() - 10)).has_value());
}

TEST(ZipComment, ReplacedExactlyAndReadBack) {
  const std::string zip = adapter_test::ZipArchive({{"A.TXT", "a"}}, kWhen);
  // CR LF, CP437 bytes, a NUL and the end record's own signature inside the comment.
  const char raw[] = "Line one\r\n\xDB\xB2 two\0three PK\5\6 x\r\n";
  // Subtracting one drops only the literal's closing NUL, so the embedded NUL and everything after
  // it stay in the comment.
  const std::string comment(raw, sizeof raw - 1);
  archives::CommentResult first = archives::ReplaceZipComment(zip, comment);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(archives::ZipComment(first.archive), comment);
  // Replacing a comment that is already there must remove the old one rather than add to it.
  archives::CommentResult second = archives::ReplaceZipComment(first.archive, "short");
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(archives::ZipComment(second.archive), "short");
  // The result is exactly the original plus the five bytes of "short", so no byte of the longer
  // first comment was left behind.
  EXPECT_EQ(second.archive.size(), zip.size() + 5);
  // Text without a ZIP end record cannot take a comment and reports ok as false.
  EXPECT_FALSE(archives::ReplaceZipComment("no zip here at all, none", "x").ok);
}

}  // namespace
