// The pass banner: the 16 lines of CP437 text that a passed ZIP or ARJ upload carries as its
// archive comment. Line 1 is empty; the others are a 28-character box (lines 2-6) and a
// 49-character table (lines 7-16):
//
//   line  8   | * Sifter Plus has passed FILE.ZIP             |   (the name padded to 21)
//   line 12   | * Newest file in archive is dated 05-06-1995  |
//   line 15   | * This file tested on 12-16-2026 at 13:05:00  |
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sift {

inline constexpr std::size_t kPassBannerLineCount = 16;

struct PassBannerFacts {
  std::string file_name;
  std::string newest_date;  // MM-DD-YYYY
  std::string oldest_date;  // MM-DD-YYYY
  std::string test_date;    // MM-DD-YYYY
  std::string test_time;    // HH:MM:SS
};

// PassBannerLines: the 16 banner lines, without line ends. A name longer than 21 characters is
// kept whole (the line is then wider).
std::vector<std::string> PassBannerLines(const PassBannerFacts& facts);

// PassBannerText: the banner lines, then, when a description is given (DESC.TMP, also an empty
// one), an empty line and the description lines; every line ended by CR LF, as the comment file
// is written.
std::string PassBannerText(const PassBannerFacts& facts,
                           const std::optional<std::vector<std::string>>& description);

}  // namespace sift
