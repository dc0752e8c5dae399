/*
 * Checks that round numbers keep apart members whose names match once folders and letter case are
 * set aside. It also checks that a copy of an LZH or ARJ archive made for one round lists only
 * that round's members. The numbering is tried on a plain list, then read from written archives.
 */
#include "adapters/extraction_rounds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "archives/arj_headers.h"
#include "archives/lzh_headers.h"

namespace {

using Names = std::vector<std::string>;

const std::time_t kWhen = adapter_test::Stamp(2001, 2, 3, 4, 5, 6);

TEST(ExtractionRounds, KeepMembersOfOneNameApart) {
  // Each repeat of a name takes the next round: A.TXT, a.txt and A.txt get 0, 1 and 2, while B.TXT
  // and b.TXT get 0 and 1.
  EXPECT_EQ(adapters::ExtractionRounds({"A.TXT", "a.txt", "B.TXT", "", "A.txt", "", "b.TXT"}),
            (std::vector<int>{0, 1, 0, 0, 2, 0, 1}));
  const std::vector<adapter_test::Member> members = {{"dir/EVIL.COM", "one"},
                                                     {"README.TXT", "read me"},
                                                     {"evil.com", "two"},
                                                     {"other/Evil.Com", "three"}};
  const std::string lzh = adapter_test::LzhArchive(members, kWhen);
  std::optional<std::vector<int>> rounds = adapters::LzhExtractionRounds(lzh);
  ASSERT_TRUE(rounds.has_value());
  // evil.com matches dir/EVIL.COM once the folder is dropped, so it waits for round 1, and
  // other/Evil.Com for round 2.
  EXPECT_EQ(*rounds, (std::vector<int>{0, 0, 1, 2}));
  const Names lzh_rounds[] = {{"dir/EVIL.COM", "README.TXT"}, {"evil.com"}, {"other/Evil.Com"}};
  for (int round = 0; round < 3; ++round) {
    std::optional<std::string> copy = adapters::LzhRoundCopy(lzh, *rounds, round);
    ASSERT_TRUE(copy.has_value());
    const archives::MemberListing listing = archives::ListLzhMembers(*copy);
    EXPECT_TRUE(listing.ok());
    EXPECT_EQ(archives::MemberNames(listing), lzh_rounds[round]);
  }
  const std::string arj = adapter_test::ArjArchive(members, kWhen);
  rounds = adapters::ArjExtractionRounds(arj);
  ASSERT_TRUE(rounds.has_value());
  EXPECT_EQ(*rounds, (std::vector<int>{0, 0, 1, 2}));
  // The flat ARJ copy lists members without their folders.
  const Names arj_rounds[] = {{"EVIL.COM", "README.TXT"}, {"evil.com"}, {"Evil.Com"}};
  for (int round = 0; round < 3; ++round) {
    std::optional<std::string> copy = adapters::ArjFlatRoundCopy(arj, *rounds, round);
    ASSERT_TRUE(copy.has_value());
    const archives::MemberListing listing = archives::ListArjMembers(*copy);
    EXPECT_TRUE(listing.ok());
    EXPECT_EQ(archives::MemberNames(listing), arj_rounds[round]);
  }
  // A cut-off archive gives no rounds at all, not a partial list.
  EXPECT_FALSE(adapters::LzhExtractionRounds(lzh.substr(0, lzh.size() - 5)).has_value());
  EXPECT_FALSE(adapters::ArjExtractionRounds(arj.substr(0, arj.size() - 10)).has_value());
}

}  // namespace
