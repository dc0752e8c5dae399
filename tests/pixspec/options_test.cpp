// The option language: tokens, every rule, the minimum resolution and the node number.
#include "pixspec/options.h"

#include <gtest/gtest.h>

#include "pixspec/text_format.h"

namespace {

using pixspec::TesterOptions;

// NextToken consumes its token from the front of text. Blanks before and after are skipped, and a
// token ends at a blank or at a slash that follows it, so "/B:2/D" gives two tokens. The trailing
// blanks go with the last token, which leaves text empty, and from then on every call returns "".
TEST(NextToken, SplitsAtBlanksAndSlashes) {
  std::string text = "  /B:2/D FILE.GIF  ";
  EXPECT_EQ(pixspec::NextToken(text), "/B:2");
  EXPECT_EQ(pixspec::NextToken(text), "/D");
  EXPECT_EQ(pixspec::NextToken(text), "FILE.GIF");
  EXPECT_EQ(text, "");
  EXPECT_EQ(pixspec::NextToken(text), "");
}

// A backslash never splits a token, so a drive path after /L: and a bare DOS path each stay whole;
// only the blank between them ends the first one.
TEST(NextToken, PathsKeepTheirBackslashes) {
  std::string text = "/L:C:\\LOGS\\GIFS.LOG C:\\UP\\A.GIF";
  EXPECT_EQ(pixspec::NextToken(text), "/L:C:\\LOGS\\GIFS.LOG");
  EXPECT_EQ(pixspec::NextToken(text), "C:\\UP\\A.GIF");
}

TEST(ApplyToken, EveryRule) {
  const struct {
    const char* text;
    void (*check)(const TesterOptions&);
  } cases[] = {
      {"/B:2",
       [](const TesterOptions& o) { EXPECT_EQ(o.board_type, pixspec::BoardType::kPcBoard); }},
      {"/B:", [](const TesterOptions& o) { EXPECT_EQ(o.board_type, pixspec::BoardType::kNone); }},
      {"/C", [](const TesterOptions& o) { EXPECT_EQ(o.config_file, "PIXSPEC.CFG"); }},
      {"/C:", [](const TesterOptions& o) { EXPECT_EQ(o.config_file, "PIXSPEC.CFG"); }},
      {"/C:..\\PIXSPEC.CFG",
       [](const TesterOptions& o) { EXPECT_EQ(o.config_file, "..\\PIXSPEC.CFG"); }},
      {"/E /Z /D /A /S /U",
       [](const TesterOptions& o) {
         // All six switches come from one string, so a single unrecognised letter fails the whole
         // conjunction.
         EXPECT_TRUE(o.erase_bad && o.show_detail && o.dup_check && o.force_private &&
                     o.skip_test && o.upper_case);
       }},
      {"/F:C:\\PCB\\UPDESC",
       [](const TesterOptions& o) { EXPECT_EQ(o.desc_file, "C:\\PCB\\UPDESC"); }},
      {"/X:COMMENTS.TXT",
       [](const TesterOptions& o) { EXPECT_EQ(o.extract_file, "COMMENTS.TXT"); }},
      {"/L", [](const TesterOptions& o) { EXPECT_EQ(o.log_file, "GIFLOG"); }},
      {"/L:", [](const TesterOptions& o) { EXPECT_EQ(o.log_file, "GIFLOG"); }},
      {"/L:C:\\LOGS\\GIFS.LOG",
       [](const TesterOptions& o) { EXPECT_EQ(o.log_file, "C:\\LOGS\\GIFS.LOG"); }},
      {"/N:0", [](const TesterOptions& o) { EXPECT_EQ(o.node, 1); }},
      {"/N:3", [](const TesterOptions& o) { EXPECT_EQ(o.node, 3); }},
      {"/P:12", [](const TesterOptions& o) { EXPECT_EQ(o.port, 2); }},
      {"/P:X", [](const TesterOptions& o) { EXPECT_EQ(o.port, 0); }},
      {"/R:0",
       [](const TesterOptions& o) {
         // /R:0 selects the first-word position for the resolution in the description.
         EXPECT_EQ(o.res_position, pixspec::ResolutionPosition::kFirstWord);
       }},
      {"/T:2",
       [](const TesterOptions& o) {
         // /T:2 selects the resolution style without brackets; /T:1 (below) selects brackets.
         EXPECT_EQ(o.res_style, pixspec::ResolutionStyle::kNoBrackets);
       }},
      {"/B:7",  // a digit that names no board format
       [](const TesterOptions& o) { EXPECT_EQ(o.board_type, static_cast<pixspec::BoardType>(7)); }},
      {"/T:2 /T:1",  // the last /T: decides
       [](const TesterOptions& o) { EXPECT_EQ(o.res_style, pixspec::ResolutionStyle::kBrackets); }},
      {"/d /e /Q /EE", [](const TesterOptions& o) { EXPECT_FALSE(o.dup_check || o.erase_bad); }},
      {"A.GIF B.GIF", [](const TesterOptions& o) { EXPECT_EQ(o.gif_name, "B.GIF"); }},
      {"/M:640X480X16",
       [](const TesterOptions& o) {
         // The three fields of /M: are split at upper-case X, in the order width, height, colours.
         EXPECT_EQ(o.min_width, 640);
         EXPECT_EQ(o.min_height, 480);
         EXPECT_EQ(o.min_colours, 16);
       }},
      {"/M:640",
       [](const TesterOptions& o) {
         // Fields that are left out stay 0, so /M:640 sets a minimum width only.
         EXPECT_EQ(o.min_width, 640);
         EXPECT_EQ(o.min_height, 0);
         EXPECT_EQ(o.min_colours, 0);
       }},
      {"/M:640x480",
       [](const TesterOptions& o) {  // lower-case x separates nothing
         // The width's digits stop at the lower-case x, so 640 is read and the height is left at
         // 0.
         EXPECT_EQ(o.min_width, 640);
         EXPECT_EQ(o.min_height, 0);
       }},
      {"/M:X480",
       [](const TesterOptions& o) {
         // An empty width field reads as 0, while the field after X still sets the height.
         EXPECT_EQ(o.min_width, 0);
         EXPECT_EQ(o.min_height, 480);
       }},
      {"/M:800X600 /M:320",
       [](const TesterOptions& o) {  // the last /M: decides all three
         // Each /M: resets all three fields before reading its own, so the 600 from the first
         // token does not survive.
         EXPECT_EQ(o.min_width, 320);
         EXPECT_EQ(o.min_height, 0);
       }},
      {"/M:99999999999X1",
       [](const TesterOptions& o) {
         // A width too large for int saturates at 2147483647 instead of wrapping, and the height
         // after X is read as usual.
         EXPECT_EQ(o.min_width, 2147483647);
         EXPECT_EQ(o.min_height, 1);
       }},
  };
  // SCOPED_TRACE tags any failure with the option text, because all cases share one test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TesterOptions options;
    pixspec::ParseOptionText(options, c.text);
    c.check(options);
  }
}

// ApplyNodeEnvironment replaces the node only when a /N: option already set one. Without /N: the
// node stays at its default 0. An empty or absent environment value leaves the parsed 3 in place.
TEST(ApplyNodeEnvironment, OnlyWithANodeOption) {
  TesterOptions with_node;
  pixspec::ParseOptionText(with_node, "/N:3");
  pixspec::ApplyNodeEnvironment(with_node, "12");
  EXPECT_EQ(with_node.node, 12);

  TesterOptions without_node;
  pixspec::ApplyNodeEnvironment(without_node, "12");
  EXPECT_EQ(without_node.node, 0);

  TesterOptions empty_value;
  pixspec::ParseOptionText(empty_value, "/N:3");
  pixspec::ApplyNodeEnvironment(empty_value, "");
  EXPECT_EQ(empty_value.node, 3);
  pixspec::ApplyNodeEnvironment(empty_value, std::nullopt);
  EXPECT_EQ(empty_value.node, 3);
}

// Number puts a blank before a value that is not negative, so " 0" and "-1" are both two wide.
// RightAligned pads on the left to the width, and a value too wide for it is written as "%" plus
// all its digits, so 1234567 in 6 gives "%1234567". NumericValue skips leading blanks, reads
// digits up to the first non-digit, and gives 0 for a leading minus.
TEST(TextFormat, NumbersAndFields) {
  EXPECT_EQ(pixspec::Number(0), " 0");
  EXPECT_EQ(pixspec::Number(-1), "-1");
  EXPECT_EQ(pixspec::RightAligned(7, 4), "   7");
  EXPECT_EQ(pixspec::RightAligned(-12, 4), " -12");
  EXPECT_EQ(pixspec::RightAligned(1234567, 6), "%1234567");
  EXPECT_EQ(pixspec::NumericValue("  42abc"), 42);
  EXPECT_EQ(pixspec::NumericValue("-3"), 0);
}

}  // namespace
