/*
 * Tests reading a number from the start of a text, rounding halves to even, and fitting the
 * rounded value into 16- or 32-bit integers. Values that do not fit raise RunAbort carrying the
 * overflow error number.
 */
#include "sift/text/leading_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"

namespace {

// Leading blanks and tabs are skipped, and a sign must be followed at once by a digit or point. D
// works as an exponent letter like E ("2d1" is 20). An exponent letter with no digits is ignored,
// and text without a number gives 0.
TEST(LeadingNumberTest, ReadsTheNumberAtTheStartOfTheText) {
  const struct {
    std::string_view text;
    double value;
  } cases[] = {
      {"  42abc", 42}, {"-3", -3},   {"2.5", 2.5}, {"Y", 0}, {"", 0},    {"\t7", 7}, {".5", 0.5},
      {"1E", 1},       {"1E2", 100}, {"2d1", 20},  {"+", 0}, {"- 4", 0}, {"3.", 3},  {"1e-1x", 0.1},
  };
  for (const auto& c : cases) EXPECT_EQ(sift::LeadingNumber(c.text), c.value) << c.text;
}

// std::nearbyint follows the current rounding mode, which by default is round to nearest even. The
// sign bit is compared too, so -0.5 must give -0.0. 0.49999999999999994 is the largest double
// below one half and must give 0.
TEST(LeadingNumberTest, RoundsHalvesToEvenAsTheDefaultRoundingModeDoes) {
  const double big = 4503599627370496.0;  // 2^52: from here on every double is whole
  const double cases[] = {0.5,
                          1.5,
                          2.5,
                          -0.5,
                          -1.5,
                          -2.5,
                          0.49999999999999994,
                          2.4999999,
                          2.5000001,
                          -0.0,
                          0.0,
                          1e-300,
                          -1e-300,
                          big - 0.5,
                          big - 1.5,
                          big,
                          big + 1,
                          -(big - 0.5),
                          1e300,
                          32767.5,
                          -32768.5,
                          2147483647.5,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  for (const double value : cases) {
    const double rounded = sift::RoundHalfEven(value);
    EXPECT_EQ(rounded, std::nearbyint(value)) << value;
    EXPECT_EQ(std::signbit(rounded), std::signbit(std::nearbyint(value))) << value;
  }
  EXPECT_TRUE(std::isnan(sift::RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST(LeadingNumberTest, ValuesThatDoNotFitAreAnOverflow) {
  EXPECT_EQ(sift::RoundToInt16(2.5), 2);
  EXPECT_EQ(sift::RoundToInt16(-32768.4), -32768);
  EXPECT_EQ(sift::RoundToInt32(2147483647.4), 2147483647);
  const double too_big[] = {32767.5, -32768.6, 1e10, std::numeric_limits<double>::quiet_NaN()};
  for (const double value : too_big) {
    try {
      sift::RoundToInt16(value);
      ADD_FAILURE() << value << " fit";
    } catch (const sift::RunAbort& abort) {
      EXPECT_EQ(abort.error_number(), sift::kOverflow) << value;
    }
  }
  EXPECT_THROW(sift::RoundToInt32(2147483648.0), sift::RunAbort);
}

}  // namespace
