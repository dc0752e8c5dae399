// The pass banner, byte for byte.
#include "sift/text/pass_banner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Banner lines are built from single code-page bytes given by number, repeated count times.
std::string Cp(int code, std::size_t count = 1) {
  return std::string(count, static_cast<char>(code));
}

// The fields are, in order: the file name, the newest member's date, the oldest member's date, the
// test date and the test time, as the expected lines place them.
const sift::PassBannerFacts kFacts{"FILENAME.ZIP", "05-06-1995", "03-04-1993", "12-16-2026",
                                   "13:05:09"};

TEST(PassBanner, TheSixteenLines) {
  const std::string v = Cp(179);
  const std::string sq = Cp(254);
  const std::vector<std::string> expected = {
      "",
      Cp(218) + Cp(196, 26) + Cp(191),
      v + "   " + Cp(219, 2) + std::string(21, ' ') + v,
      v + " " + Cp(219, 6) + "  Sifter Plus 2.0  " + v,
      v + "   " + Cp(219, 2) + std::string(21, ' ') + v,
      Cp(192) + Cp(196, 26) + Cp(217),
      Cp(218) + Cp(196, 47) + Cp(191),
      v + " " + sq + " Sifter Plus has passed FILENAME.ZIP" + std::string(9, ' ') + v,
      Cp(195) + Cp(196, 47) + Cp(180),
      v + " " + sq + " File passed all CRC and integrity checking  " + v,
      v + " " + sq + " No virus infection found" + std::string(20, ' ') + v,
      v + " " + sq + " Newest file in archive is dated 05-06-1995  " + v,
      v + " " + sq + " Oldest file in archive is dated 03-04-1993  " + v,
      Cp(195) + Cp(196, 47) + Cp(180),
      v + " " + sq + " This file tested on 12-16-2026 at 13:05:09  " + v,
      Cp(192) + Cp(196, 47) + Cp(217),
  };
  const std::vector<std::string> lines = sift::PassBannerLines(kFacts);
  ASSERT_EQ(lines.size(), sift::kPassBannerLineCount);
  EXPECT_EQ(lines, expected);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(lines[i].size(), i < 6 ? 28u : 49u);
  }
}

// Bytes 27 to 48 of the eighth line hold the name padded to 21 columns, so "A.ZIP" gets 16 blanks.
// A 25-character name is not cut, and it pushes the closing bar past column 49.
TEST(PassBanner, ShortNamesArePaddedLongOnesKept) {
  sift::PassBannerFacts facts = kFacts;
  facts.file_name = "A.ZIP";
  EXPECT_EQ(sift::PassBannerLines(facts)[7].substr(27, 22),
            "A.ZIP" + std::string(16, ' ') + Cp(179));
  facts.file_name = std::string(25, 'N');
  EXPECT_EQ(sift::PassBannerLines(facts)[7].substr(27), std::string(25, 'N') + Cp(179));
}

// Each banner line ends in CR LF. A missing description adds nothing, and an empty one adds a
// single blank line. Otherwise a blank line comes first, then each description line with its own
// CR LF.
TEST(PassBanner, TextWithAndWithoutTheDescription) {
  std::string banner;
  for (const std::string& line : sift::PassBannerLines(kFacts)) banner += line + "\r\n";
  struct Case {
    const char* what;
    std::optional<std::vector<std::string>> description;
    std::string tail;
  } cases[] = {
      {"no DESC.TMP", std::nullopt, ""},
      {"an empty DESC.TMP", std::vector<std::string>{}, "\r\n"},
      {"two lines", std::vector<std::string>{"Great tool", "v1.0"}, "\r\nGreat tool\r\nv1.0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sift::PassBannerText(kFacts, c.description), banner + c.tail);
  }
}

}  // namespace
