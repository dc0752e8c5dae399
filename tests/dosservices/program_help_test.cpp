/*
 * Checks that AnswerHelpOrVersion answers only when "--help" or "--version", in any letter case,
 * is the sole argument after the program name. It then prints the help text or "name version" and
 * returns 0. Any other argument list returns nullopt and prints nothing.
 */
#include "dosservices/program_help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(AnswerHelpOrVersion, OnlyTheSoleArgumentIsAnswered) {
  // The explicit length keeps the embedded NUL, so a print that stopped at the first NUL would
  // fail the comparison.
  const dos::ProgramHelp help = {"prog", std::string_view("usage: prog\n\0x\n", 15), "2.0"};
  const struct Case {
    std::vector<const char*> argv;
    std::optional<int> answer;
    std::string output;
  } cases[] = {
      {{"prog", "--help"}, 0, std::string("usage: prog\n\0x\n", 15)},  // printed whole
      {{"prog", "--HeLp"}, 0, std::string("usage: prog\n\0x\n", 15)},
      {{"prog", "--version"}, 0, "prog 2.0\n"},
      {{"prog", "--VERSION"}, 0, "prog 2.0\n"},
      {{"prog"}, std::nullopt, ""},
      {{"prog", "--help", "x"}, std::nullopt, ""},
      {{"prog", "x", "--version"}, std::nullopt, ""},
      {{"prog", "-help"}, std::nullopt, ""},
      {{"prog", "--helpx"}, std::nullopt, ""},
      {{"prog", "--help "}, std::nullopt, ""},
      {{"prog", "/?"}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const char* arg : c.argv) trace += std::string(arg) + "|";
    SCOPED_TRACE(trace);
    testing::internal::CaptureStdout();
    const std::optional<int> answer =
        dos::AnswerHelpOrVersion(static_cast<int>(c.argv.size()), c.argv.data(), help);
    // Flushes stdio's buffer so the printed text reaches the capture before it is read back.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(answer, c.answer);
  }
}

}  // namespace
