/*
 * Checks msgbase::Mbf, the four-byte number format used in base records and index entries. The
 * tests cover conversion from and to float, the limits of the exponent byte, and exact whole
 * numbers below 2^24. They also check that bytes which are no whole number are refused.
 * Conversions that return std::optional give nullopt when the value cannot be held.
 */
#include "msgbase/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base_fixture.h"

namespace {

using msgbase::Mbf;

// Wraps FromBytes so that cases can be written as string literals.
Mbf FromText(std::string_view bytes) {
  return Mbf::FromBytes(bytes);
}

TEST(MbfTest, FloatsToBytesAndBack) {
  struct Case {
    float value;
    std::string bytes;
  } cases[] = {
      {0.0f, std::string("\x00\x00\x00\x00", 4)},        {1.0f, std::string("\x00\x00\x00\x81", 4)},
      {2.0f, std::string("\x00\x00\x00\x82", 4)},        {3.0f, std::string("\x00\x00\x40\x82", 4)},
      {-1.0f, std::string("\x00\x00\x80\x81", 4)},       {0.5f, std::string("\x00\x00\x00\x80", 4)},
      {400.0f, std::string("\x00\x00\x48\x89", 4)},      {0.1f, std::string("\xcd\xcc\x4c\x7d", 4)},
      {16777215.0f, std::string("\xff\xff\x7f\x98", 4)},
  };
  // Each case is checked in both directions, so the encoding must be exact for every listed value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto mbf = Mbf::FromFloat(c.value);
    ASSERT_TRUE(mbf.has_value());
    EXPECT_EQ(std::string(mbf->bytes.begin(), mbf->bytes.end()), c.bytes);
    EXPECT_EQ(FromText(c.bytes).ToFloat(), c.value);
  }
}

TEST(MbfTest, ExponentRule) {
  // An IEEE exponent field of 0 (zero, negative zero, denormals) is four zero bytes.
  EXPECT_EQ(Mbf::FromFloat(-0.0f), Mbf{});
  EXPECT_EQ(Mbf::FromFloat(std::numeric_limits<float>::denorm_min()), Mbf{});
  // The IEEE exponent + 2 must fit the exponent byte: 2^126 does, 2^127, infinity and NaN not.
  EXPECT_EQ(Mbf::FromFloat(std::ldexp(1.0f, 126))->bytes[3], 0xFF);
  EXPECT_EQ(Mbf::FromFloat(std::ldexp(1.0f, 127)), std::nullopt);
  EXPECT_EQ(Mbf::FromFloat(std::numeric_limits<float>::infinity()), std::nullopt);
  EXPECT_EQ(Mbf::FromFloat(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
  // MBF exponent bytes 0, 1 and 2 read as 0 whatever the fraction holds.
  for (char exponent : {'\x00', '\x01', '\x02'}) {
    SCOPED_TRACE(static_cast<int>(exponent));
    const Mbf mbf = FromText(std::string("\x12\x34\xd6", 3) + exponent);
    EXPECT_EQ(mbf.ToFloat(), 0.0f);
    EXPECT_EQ(mbf.ToWhole(), 0u);
  }
  // Exponent byte 3 is the lowest that reads as a non-zero number: 3 − 2 gives IEEE field 1, the
  // smallest normal float, 2^-126.
  EXPECT_EQ(FromText(std::string("\x00\x00\x00\x03", 4)).ToFloat(), std::ldexp(1.0f, -126));
}

TEST(MbfTest, WholeNumbersAreExactBelowTwoToThe24) {
  // 16777215 is 2^24 − 1, the largest whole number whose bits all fit a float's 24-bit
  // significand, so 2^24 is refused below.
  for (std::uint32_t n :
       {0u, 1u, 2u, 3u, 127u, 128u, 255u, 400u, 65535u, 65536u, 1000001u, 16777215u}) {
    SCOPED_TRACE(n);
    const auto mbf = Mbf::FromWhole(n);
    ASSERT_TRUE(mbf.has_value());
    // The result is compared with the fixture's separate encoder, so the two implementations must
    // agree.
    EXPECT_EQ(std::string(mbf->bytes.begin(), mbf->bytes.end()), msgbase_test::Mbf(n));
    EXPECT_EQ(mbf->ToWhole(), n);
  }
  EXPECT_EQ(Mbf::FromWhole(16777216u), std::nullopt);
}

TEST(MbfTest, GarbageIsNoWholeNumber) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"negative", std::string("\x00\x00\x80\x81", 4)},
      {"fraction 1.5", std::string("\x00\x00\x40\x81", 4)},
      {"2^24", std::string("\x00\x00\x00\x99", 4)},
      {"all 0xFF (huge)", std::string("\xff\xff\xff\xff", 4)},
      {"exponent 0xFF, sign clear", std::string("\x00\x00\x00\xff", 4)},
      {"ASCII text", "ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FromText(c.bytes).ToWhole(), std::nullopt);
  }
}

}  // namespace
