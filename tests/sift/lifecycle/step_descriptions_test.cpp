// SERROR.DAT, the sysop's descriptions of the step codes.
#include "sift/lifecycle/step_descriptions.h"

#include "sift/run/step_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case looks one step up in a single CRLF file. Going by the expectations, a blank line is
// skipped, a quoted field keeps its comma and loses the text after the closing quote, and trailing
// blanks are trimmed.
TEST(StepDescriptionsTest, LookUp) {
  const std::string file =
      "100,Installing the error trap\r\n"
      "\r\n"
      "  520 , \"Looking up a key, by name\" ignored\r\n"
      "1500,Checking ages   \r\n"
      "3340,Last record\r\n";
  struct Case {
    int step;
    double code;
    std::string description;
  };
  // For the miss at 9999, the expected code is 3340 rather than the step asked for, because the
  // record returned is the last one read.
  const Case cases[] = {
      {100, 100, "Installing the error trap"},
      {520, 520, "Looking up a key, by name"},
      {1500, 1500, "Checking ages"},
      {9999, 3340, "Last record"},  // no match: the last record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const sift::StepDescription found = sift::LookUpStepDescription(file, c.step);
    EXPECT_EQ(found.code, c.code);
    EXPECT_EQ(found.description, c.description);
  }
  // A line with one field takes its description from the next line.
  const auto shifted = sift::LookUpStepDescription("100\r\nalone\r\n200,two\r\n", 100);
  EXPECT_EQ(shifted.description, "alone");
  EXPECT_EQ(sift::LookUpStepDescription("", 100).description, "");
  // Passing length 10 keeps the NUL bytes. The expectation is code 7 despite the bytes between 7
  // and the comma, and a description copied byte for byte, escape and NUL included, up to the end.
  const auto binary = sift::LookUpStepDescription(std::string("7\x00\xFF,\x1B[2J\x00"
                                                              "x",
                                                              10),
                                                  7);
  EXPECT_EQ(binary.code, 7);
  EXPECT_EQ(binary.description, std::string("\x1B[2J\x00"
                                            "x",
                                            6));
  // CodeText gives the decimal text of a step code, which for this key is 520.
  EXPECT_EQ(sift::CodeText(sift::step::kLookUpConfigKey), "520");
  EXPECT_EQ(sift::CodeText(0), "0");
}

}  // namespace
