// The texts of the failure branches.
#include "sift/failure/failure_branches.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Substitution is one pass over the template, so text coming from a field is not expanded again.
// `{other}` and a lone "{" are copied unchanged, and an empty template stays empty.
TEST(FailureBranchesTest, FieldsAreFilledOnceAndUnknownOnesKept) {
  const sift::BranchTextFields fields{.name = "{bell}A.ZIP",
                                      .bell = '\a',
                                      .date = "03-05-1994",
                                      .entry = "SEX",
                                      .zdcs = "ZDCS - 100% duplicate",
                                      .reason = "why"};
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      // A name that looks like a field stays as it is.
      {"{name}{bell} FAILED", "{bell}A.ZIP\a FAILED"},
      {"New: {date}", "New: 03-05-1994"},
      {"\"{entry}\" FILES", "\"SEX\" FILES"},
      {" : {reason}", " : why"},
      {"{zdcs}", "ZDCS - 100% duplicate"},
      {"{other} {", "{other} {"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(sift::ExpandBranchText(c.text, fields), c.expected);
  }
}

TEST(FailureBranchesTest, DuplicateVerdictTextByExitCode) {
  // Only the exit codes 2 and 3 of the duplicate checker have a verdict text tested here.
  EXPECT_EQ(sift::DuplicateVerdictText(2), "ZDCS - Partial duplicate");
  EXPECT_EQ(sift::DuplicateVerdictText(3), "ZDCS - 100% duplicate");
}

TEST(FailureBranchesTest, EveryCallerLogTextFitsTheRecord) {
  // "      Sifter > ", a name of 12 characters and the phrase must fit the 62 characters.
  for (const sift::FailBranchRow& row : sift::FailBranchTable()) {
    // The reason is expanded first, using the partial-duplicate verdict, and is then put into the
    // log phrase, as the branch would nest them.
    const std::string phrase = sift::ExpandBranchText(
        row.log_phrase, {.reason = sift::ExpandBranchText(
                             row.fail_reason, {.zdcs = sift::DuplicateVerdictText(2)})});
    SCOPED_TRACE(phrase);
    // 15 is the length of "      Sifter > " (six blanks plus nine characters), and 62 is the text
    // width of a caller log record before its CR LF.
    EXPECT_LE(15 + 12 + phrase.size(), 62u);
  }
}

}  // namespace
