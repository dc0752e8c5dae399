#include "dosservices/extract_limit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "support/testenv.h"

namespace {

using testing_support::ScopedEnv;

constexpr std::uint64_t kMiB = 1ull << 20;

TEST(ExtractLimitTest, DefaultIsTheRatioBetweenFloorAndCeiling) {
  ScopedEnv unset("SIFT_EXTRACT_LIMIT", std::nullopt);
  struct Case {
    std::uint64_t archive_bytes;
    std::uint64_t cap_bytes;
  };
  const Case cases[] = {
      {0, 64 * kMiB},
      {10 * 1024, 64 * kMiB},  // 10 MiB of zeros pack into about this much
      {671088, 64 * kMiB},     // 100 times is a few bytes under the floor
      {671089, 67108900},      // past the floor the ratio holds
      {5 * kMiB, 500 * kMiB},
      {10737418, 1073741800},
      {10737419, 1024 * kMiB},  // the ceiling
      {4096 * kMiB, 1024 * kMiB},
      {std::numeric_limits<std::uint64_t>::max(), 1024 * kMiB},  // no overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive_bytes);
    EXPECT_EQ(dos::DefaultExtractLimitBytes(c.archive_bytes), c.cap_bytes);
    EXPECT_EQ(dos::ExtractLimitBytes(c.archive_bytes), c.cap_bytes);
  }
  EXPECT_EQ(dos::LargestExtractLimitBytes(), 1024 * kMiB);
  EXPECT_EQ(dos::ExtractLimitError(), std::nullopt);
}

TEST(ExtractLimitTest, SetValueHoldsForEveryArchive) {
  ScopedEnv set("SIFT_EXTRACT_LIMIT", "5000");
  for (std::uint64_t archive_bytes : {0ull, 100ull, 1ull << 40}) {
    SCOPED_TRACE(archive_bytes);
    EXPECT_EQ(dos::ExtractLimitBytes(archive_bytes), 5000u);
  }
  EXPECT_EQ(dos::LargestExtractLimitBytes(), 5000u);
  EXPECT_EQ(dos::ExtractLimitError(), std::nullopt);
}

// A value that is set but not valid is reported, never taken as the default.
TEST(ExtractLimitTest, BadValuesAreErrors) {
  for (const char* bad :
       {"", "0", "-5", "+5", "50M", " 50", "50 ", "1e9", "99999999999999999999"}) {
    SCOPED_TRACE(std::string("[") + bad + "]");
    ScopedEnv set("SIFT_EXTRACT_LIMIT", bad);
    EXPECT_EQ(dos::ExtractLimitError(),
              std::string("SIFT_EXTRACT_LIMIT=") + bad + " is not a whole number above 0");
  }
}

}  // namespace
