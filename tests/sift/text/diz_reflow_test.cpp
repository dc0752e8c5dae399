// The 46-column reflow of FILE_ID.DIZ, held against a plain copy of the carry rule.
#include "sift/text/diz_reflow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string LeftTrimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The carry rule word for word, copying the carry each time (quadratic, for small inputs).
Lines PlainReflow(const Lines& input) {
  Lines out;
  std::string carry;
  for (const std::string& line : input) {
    std::string result = carry + line;
    carry.clear();
    if (result.size() > 46) {
      result += ' ';
      result = LeftTrimmed(result);
      out.push_back(result.substr(0, 46));
      carry = result.size() > 46 ? result.substr(46) : "";
    } else {
      out.push_back(LeftTrimmed(result));
    }
  }
  while (!carry.empty()) {
    if (carry.size() > 46) {
      carry += ' ';
      out.push_back(LeftTrimmed(carry.substr(0, 46)));
      carry = carry.substr(46);
    } else {
      out.push_back(LeftTrimmed(carry));
      carry.clear();
    }
  }
  return out;
}

TEST(ReflowDiz, CarryRule) {
  const std::string a46(46, 'A');
  struct Case {
    const char* what;
    Lines input;
    Lines expected;
  } cases[] = {
      {"nothing", {}, {}},
      {"one short line keeps its trailing blanks", {"  Short  "}, {"Short  "}},
      {"46 characters stay one line", {a46}, {a46}},
      {"60 characters carry 14 and a blank into the next line",
       {std::string(60, 'A'), "B"},
       {a46, std::string(14, 'A') + " B"}},
      {"a carry left at the end is written with its blank", {std::string(47, 'A')}, {a46, "A "}},
      {"the cut falls inside a word",
       {"The quick brown fox jumps over the lazy dog again"},
       {"The quick brown fox jumps over the lazy dog ag", "ain "}},
      // At the end the leading blanks go after the cut, so this line is shorter than 46.
      {"final cuts drop leading blanks after cutting",
       {a46 + std::string(10, ' ') + std::string(60, 'B')},
       {a46, std::string(36, 'B'), std::string(24, 'B') + "  "}},
      {"blank lines stay empty lines", {"One", "", "   ", "Two"}, {"One", "", "", "Two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sift::ReflowDiz(c.input), c.expected);
    EXPECT_EQ(PlainReflow(c.input), c.expected);
  }
}

TEST(ReflowDiz, AgreesWithThePlainRuleOnRandomText) {
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    Lines input(random() % 8);
    for (std::string& line : input) {
      line.resize(random() % 130);
      for (char& c : line) c = (random() % 4 == 0) ? ' ' : static_cast<char>('a' + random() % 26);
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(sift::ReflowDiz(input), PlainReflow(input));
  }
}

// A bound stops the reflow: its lines are the first ones of the whole reflow, whether they come
// from the lines themselves or from the carry left at the end.
TEST(ReflowDiz, ABoundGivesTheFirstLinesOfTheWholeReflow) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    Lines input(random() % 8);
    for (std::string& line : input) {
      line.resize(random() % 200);
      for (char& c : line) c = (random() % 4 == 0) ? ' ' : static_cast<char>('a' + random() % 26);
    }
    const Lines whole = sift::ReflowDiz(input);
    const std::size_t bound = random() % (whole.size() + 2);
    SCOPED_TRACE(round);
    const Lines expected(
        whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(bound, whole.size())));
    ASSERT_EQ(sift::ReflowDiz(input, bound), expected);
  }
}

TEST(ReflowDiz, LongInputStaysLinearAndLosesNoText) {
  // One line of 1 MB, then 10,000 short lines: every character comes out once, in order.
  std::string big(1 << 20, 'x');
  for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  Lines input{big};
  for (int i = 0; i < 10'000; ++i) input.push_back("line" + std::to_string(i));
  const Lines out = sift::ReflowDiz(input);
  std::string joined;
  for (const std::string& line : out) {
    ASSERT_LE(line.size(), sift::kDescriptionWidth);
    for (char c : line) {
      if (c != ' ') joined += c;
    }
  }
  std::string expected = big;
  for (std::size_t i = 1; i < input.size(); ++i) expected += input[i];
  EXPECT_EQ(joined, expected);
}

}  // namespace
