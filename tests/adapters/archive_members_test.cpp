/*
 * Tests the adapters' own archive code on archives that the fixture writers build in memory. The
 * readers list member names for ZIP, LZH and ARJ and set a damaged flag when the bytes do not hold
 * together. Around them sit the helpers the adapters use to act on what they read: case- and
 * path-blind mask matching, LZH member removal, ARJ copies that keep only bare names, and
 * extraction rounds with per-round copies that keep members of one name apart. The last test
 * covers exact ZIP comment replacement.
 */
#include "adapters/archive_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "adapters/zip_comment.h"
#include "support/testenv.h"

namespace {

using adapter_test::Member;
using Names = std::vector<std::string>;

// The fixed stamp for every archive built in this file.
const std::time_t kWhen = adapter_test::Stamp(2001, 2, 3, 4, 5, 6);

// Each reader returns the names exactly as stored, directory part and case included.
TEST(ArchiveMembers, ReadsTheNamesOfEachKind) {
  const std::vector<Member> members = {{"README.TXT", "read me"}, {"sub/dir/File.Dat", "data"}};
  EXPECT_EQ(adapters::ListZipMembers(adapter_test::ZipArchive(members, kWhen)).names,
            (Names{"README.TXT", "sub/dir/File.Dat"}));
  EXPECT_EQ(adapters::ListLzhMembers(adapter_test::LzhArchive(members, kWhen)).names,
            (Names{"README.TXT", "sub/dir/File.Dat"}));
  EXPECT_EQ(adapters::ListArjMembers(adapter_test::ArjArchive(members, kWhen)).names,
            (Names{"README.TXT", "sub/dir/File.Dat"}));
}

// Level-3 headers widen every size field to 4 bytes: the header's total size sits at offset 24
// and the first extended header's size at 28. lhasa tests the archive first, so the writer is
// known to make what a real reader takes.
TEST(ArchiveMembers, LzhLevel3Headers) {
  const std::vector<Member> members = {{"README.TXT", "read me"}, {"sub/dir/File.Dat", "data"}};
  const std::string lzh = adapter_test::LzhArchiveOfLevel(members, kWhen, 3);
  testing_support::TempDir tmp;
  testing_support::WriteFile(tmp / "LEVEL3.LZH", lzh);
  // ASSERT stops the test here if lhasa rejects the archive, so the reader checks below only run
  // on one a real reader accepts.
  ASSERT_EQ(adapter_test::RunTool(tmp.path(), {"lhasa", "t", "LEVEL3.LZH"}), 0);

  const adapters::ArchiveListing listing = adapters::ListLzhMembers(lzh);
  EXPECT_FALSE(listing.damaged);
  EXPECT_EQ(listing.names, (Names{"README.TXT", "sub/dir/File.Dat"}));
  // Removing README.TXT must leave an archive whose only member is the other one.
  const auto without = adapters::LzhWithoutMembers(lzh, {"README.TXT"});
  ASSERT_TRUE(without.has_value());
  EXPECT_EQ(adapters::ListLzhMembers(*without).names, Names{"sub/dir/File.Dat"});
}

TEST(ArchiveMembers, ProgramInFrontIsSkipped) {
  // 3000 'M' bytes are put in front of each archive, and every reader must still find the single
  // member after them.
  const std::string loader(3000, 'M');
  const std::vector<Member> members = {{"A.TXT", "a"}};
  EXPECT_EQ(adapters::ListZipMembers(loader + adapter_test::ZipArchive(members, kWhen)).names,
            Names{"A.TXT"});
  EXPECT_EQ(adapters::ListLzhMembers(loader + adapter_test::LzhArchive(members, kWhen)).names,
            Names{"A.TXT"});
  EXPECT_EQ(adapters::ListArjMembers(loader + adapter_test::ArjArchive(members, kWhen)).names,
            Names{"A.TXT"});
}

TEST(ArchiveMembers, DamageIsSeen) {
  const std::vector<Member> members = {{"A.TXT", std::string(200, 'a')}, {"B.TXT", "b"}};
  const std::string lzh = adapter_test::LzhArchive(members, kWhen);
  const std::string arj = adapter_test::ArjArchive(members, kWhen);
  const std::string zip = adapter_test::ZipArchive(members, kWhen);
  std::string bad_checksum = adapter_test::ArjArchive(members, kWhen);
  // The first byte of the second member's name becomes 'C', so the header reads C.TXT while its
  // stored CRC still covers B.TXT.
  bad_checksum[bad_checksum.find("B.TXT")] = 'C';  // the header CRC no longer fits
  struct Case {
    const char* why;
    adapters::ArchiveListing listing;
  } cases[] = {
      {"LZH cut inside the first member", adapters::ListLzhMembers(lzh.substr(0, 100))},
      {"LZH cut inside the second header", adapters::ListLzhMembers(lzh.substr(0, lzh.size() - 8))},
      {"LZH garbage", adapters::ListLzhMembers("this is no archive at all")},
      {"ARJ cut", adapters::ListArjMembers(arj.substr(0, arj.size() - 30))},
      {"ARJ header CRC", adapters::ListArjMembers(bad_checksum)},
      {"ZIP cut", adapters::ListZipMembers(zip.substr(0, zip.size() - 5))},
  };
  // Every case above must set the damaged flag.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_TRUE(c.listing.damaged);
  }
  // The same LZH archive uncut is not damaged, so the flag comes from the cuts and not from the
  // writer.
  EXPECT_FALSE(adapters::ListLzhMembers(lzh).damaged);
  // An LZH archive that ends at a member boundary without the end mark still reads whole.
  EXPECT_FALSE(adapters::ListLzhMembers(lzh.substr(0, lzh.size() - 1)).damaged);
}

// The mask is compared with the last component after / or \, ignoring case, and the results keep
// the input order. "sub/" has an empty last component, so even *.* leaves it out.
TEST(ArchiveMembers, MatchIgnoresCaseAndThePath) {
  const Names names = {"README.TXT", "sub/readme.txt", "sub/", "Ad.Com", "x\\AD.EXE"};
  struct Case {
    const char* mask;
    Names expected;
  } cases[] = {
      {"README.TXT", {"README.TXT", "sub/readme.txt"}},
      {"AD.*", {"Ad.Com", "x\\AD.EXE"}},
      {"*.*", {"README.TXT", "sub/readme.txt", "Ad.Com", "x\\AD.EXE"}},
      {"NONE.TXT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(adapters::MatchMembers(names, c.mask), c.expected);
  }
}

TEST(ArchiveMembers, ArjFlatCopyLeavesBareNamesOnly) {
  const std::string arj = adapter_test::ArjArchive({{"../escape", "1"},
                                                    {"..\\x.txt", "2"},
                                                    {"/abs/y.txt", "3"},
                                                    {"sub/z.txt", "4"},
                                                    {"..", "5"}},
                                                   kWhen);
  // Only the last component of each name is kept. ".." has nothing usable, so it becomes MEMBER.5,
  // the number being its 1-based place in the archive. A cut archive gives no copy at all.
  std::optional<std::string> flat = adapters::ArjFlatCopy(arj);
  ASSERT_TRUE(flat.has_value());
  adapters::ArchiveListing listing = adapters::ListArjMembers(*flat);
  EXPECT_FALSE(listing.damaged);
  EXPECT_EQ(listing.names, (Names{"escape", "x.txt", "y.txt", "z.txt", "MEMBER.5"}));
  EXPECT_FALSE(adapters::ArjFlatCopy(arj.substr(0, arj.size() - 10)).has_value());
}

TEST(ArchiveMembers, ExtractionRoundsKeepMembersOfOneNameApart) {
  // A name's round is the number of earlier names equal to it, ignoring case, and empty names stay
  // in round 0. Trace: A.TXT 0, a.txt 1, B.TXT 0, "" 0, A.txt 2, "" 0, b.TXT 1.
  EXPECT_EQ(adapters::ExtractionRounds({"A.TXT", "a.txt", "B.TXT", "", "A.txt", "", "b.TXT"}),
            (std::vector<int>{0, 1, 0, 0, 2, 0, 1}));
  const std::vector<adapter_test::Member> members = {{"dir/EVIL.COM", "one"},
                                                     {"README.TXT", "read me"},
                                                     {"evil.com", "two"},
                                                     {"other/Evil.Com", "three"}};
  const std::string lzh = adapter_test::LzhArchive(members, kWhen);
  std::optional<std::vector<int>> rounds = adapters::LzhExtractionRounds(lzh);
  ASSERT_TRUE(rounds.has_value());
  // The archive helpers compare last components only, so dir/EVIL.COM 0, README.TXT 0, evil.com 1,
  // other/Evil.Com 2.
  EXPECT_EQ(*rounds, (std::vector<int>{0, 0, 1, 2}));
  const Names lzh_rounds[] = {{"dir/EVIL.COM", "README.TXT"}, {"evil.com"}, {"other/Evil.Com"}};
  for (int round = 0; round < 3; ++round) {
    std::optional<std::string> copy = adapters::LzhRoundCopy(lzh, *rounds, round);
    ASSERT_TRUE(copy.has_value());
    adapters::ArchiveListing listing = adapters::ListLzhMembers(*copy);
    EXPECT_FALSE(listing.damaged);
    EXPECT_EQ(listing.names, lzh_rounds[round]);
  }
  const std::string arj = adapter_test::ArjArchive(members, kWhen);
  rounds = adapters::ArjExtractionRounds(arj);
  ASSERT_TRUE(rounds.has_value());
  EXPECT_EQ(*rounds, (std::vector<int>{0, 0, 1, 2}));
  // The ARJ round copies are also flat, so the directory parts are gone, while the LZH copies
  // above keep them.
  const Names arj_rounds[] = {{"EVIL.COM", "README.TXT"}, {"evil.com"}, {"Evil.Com"}};
  for (int round = 0; round < 3; ++round) {
    std::optional<std::string> copy = adapters::ArjFlatRoundCopy(arj, *rounds, round);
    ASSERT_TRUE(copy.has_value());
    adapters::ArchiveListing listing = adapters::ListArjMembers(*copy);
    EXPECT_FALSE(listing.damaged);
    EXPECT_EQ(listing.names, arj_rounds[round]);
  }
  EXPECT_FALSE(adapters::LzhExtractionRounds(lzh.substr(0, lzh.size() - 5)).has_value());
  EXPECT_FALSE(adapters::ArjExtractionRounds(arj.substr(0, arj.size() - 10)).has_value());
}

TEST(ZipComment, ReplacedExactlyAndReadBack) {
  const std::string zip = adapter_test::ZipArchive({{"A.TXT", "a"}}, kWhen);
  // CR LF, CP437 bytes, a NUL and the end record's own signature inside the comment.
  const char raw[] = "Line one\r\n\xDB\xB2 two\0three PK\5\6 x\r\n";
  // sizeof includes the terminating NUL, so one is subtracted; building the string with a length
  // keeps the NUL in the middle.
  const std::string comment(raw, sizeof raw - 1);
  adapters::CommentResult first = adapters::ReplaceZipComment(zip, comment);
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(adapters::ZipComment(first.archive), comment);
  adapters::CommentResult second = adapters::ReplaceZipComment(first.archive, "short");
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(adapters::ZipComment(second.archive), "short");
  // Five bytes more than the original show that the long comment was fully removed and the
  // original had an empty comment.
  EXPECT_EQ(second.archive.size(), zip.size() + 5);
  EXPECT_FALSE(adapters::ReplaceZipComment("no zip here at all, none", "x").ok);
}

}  // namespace
