// The three description file formats: reading the entry, writing it back with the resolution.
#include "pixspec/description_file.h"

#include <gtest/gtest.h>

#include "dosservices/clock.h"
#include "pixspec/description_update.h"
#include "pixspec/text_format.h"
#include "support/small_disk.h"
#include "support/testenv.h"
#include "tests/pixspec/gif_builder.h"

namespace {

namespace fs = std::filesystem;
using pixspec_test::CaptureSink;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;
using DescriptionUpdate = pixspec::DescriptionUpdate;
// Short names for the two outcomes the tests compare against: kWritten when the file was
// rewritten, kNoDescription for every kind of miss or failure.
constexpr DescriptionUpdate kWritten = DescriptionUpdate::kWritten;
constexpr DescriptionUpdate kNoDescription = DescriptionUpdate::kNoDescription;

// The default bracketed resolution is 13 characters. The column arithmetic in the expected texts
// counts on that width.
const std::string kRes = "[640x480x256]";

class DescriptionFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The picture is 1234 bytes, so a rewritten PCBoard line shows size 1234 in place of the 999
    // written in its old text.
    WriteFile(dir_ / "SUNSET.GIF", std::string(1234, 'g'));
    facts_.resolution_text = "640x480x256";
  }

  // The board and the position as the options name them (/B:n, /R:n).
  DescriptionUpdate Update(int bbs_type, int position = 1) {
    // The plain integers are cast straight to the option enums. For the board, 1 is ProDoor and 2
    // is PCBoard, as the other tests show. For the position, 0 to 3 run from the start of the
    // first line to a line of its own.
    options_.board_type = static_cast<pixspec::BoardType>(bbs_type);
    options_.res_position = static_cast<pixspec::ResolutionPosition>(position);
    options_.desc_file = "UPDESC";
    return pixspec::UpdateDescription(options_, facts_, "SUNSET.GIF", sink_);
  }

  ScopedEnv drives_{"DOSDRIVES", std::nullopt};
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
  pixspec::TesterOptions options_;
  pixspec::GifFacts facts_;
  CaptureSink sink_;
};

TEST_F(DescriptionFileTest, PcBoardResolutionEndsInColumn78) {
  WriteFile(dir_ / "UPDESC", "SUNSET.GIF       999  01-01-92  Sunset over the bay\r\n" +
                                 std::string(31, ' ') + "| second line\r\n");
  options_.show_detail = true;
  // The first line is rebuilt with the real size and today's date, then the resolution is
  // right-aligned. Worked through: 23 characters of name, size and gaps, plus an 8-character date
  // is 31. Adding 21 characters of text gives 52, then 13 spaces gives 65, and the 13-character
  // kRes ends at column 78. Continuation lines keep their 31 spaces and "| ".
  ASSERT_EQ(Update(2), kWritten);
  const std::string first = "SUNSET.GIF       1234  " + pixspec::DateText(dos::LocalNow()) +
                            "  Sunset over the bay" + std::string(13, ' ') + kRes;
  ASSERT_EQ(first.size(), 78u);
  const std::string second = std::string(31, ' ') + "| second line";
  EXPECT_EQ(ReadFile(dir_ / "UPDESC"), first + "\r\n" + second + "\r\n");
  EXPECT_EQ(sink_.shown, " Description File: UPDESC\r\n\r\nAdding resolution to description\r\n" +
                             first + "\r\n" + second + "\r\n");
}

TEST_F(DescriptionFileTest, PcBoardAtEveryPosition) {
  const std::string date = pixspec::DateText(dos::LocalNow());
  const std::string head = "SUNSET.GIF       1234  " + date + "  ";
  const std::string cont = std::string(31, ' ') + "| ";
  const struct {
    int position;
    std::string expected;
  } cases[] = {
      {0, head + kRes + " One\r\n" + cont + "Two\r\n"},
      {1, head + "One" + std::string(29, ' ') + kRes + "\r\n" + cont + "Two\r\n"},
      {2, head + "One\r\n" + cont + "Two " + kRes + "\r\n"},
      {3, head + "One\r\n" + cont + "Two\r\n" + cont + kRes + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    // The old resolution word goes from every line, whatever the position.
    WriteFile(dir_ / "UPDESC",
              "X                               One\r\n" + cont + "Two 800x600\r\n");
    ASSERT_EQ(Update(2, c.position), kWritten);
    EXPECT_EQ(ReadFile(dir_ / "UPDESC"), c.expected);
  }
}

TEST_F(DescriptionFileTest, ProDoorTakesTheEntryOutAndAppendsItAgain) {
  WriteFile(dir_ / "UPDESC",
            "OTHER.GIF\r\nOther desc\r\nSUNSET.GIF\r\nSunset\xFFover \x1B[the bay\x01\r\n"
            "LAST.GIF\r\nLast\r\n");
  // The entry is taken out and appended after LAST.GIF. The ESC "[" pair and the 0x01 byte are
  // expected to be dropped. The 0xFF byte separating the two description lines stays, and "Sunset"
  // is padded by 26 spaces before kRes.
  ASSERT_EQ(Update(1), kWritten);
  EXPECT_EQ(ReadFile(dir_ / "UPDESC"),
            "OTHER.GIF\r\nOther desc\r\nLAST.GIF\r\nLast\r\nSUNSET.GIF\r\nSunset" +
                std::string(26, ' ') + kRes + "\xFF" + "over the bay\r\n");
}

TEST_F(DescriptionFileTest, ProDoorFormatsAtEveryPosition) {
  const std::string first_at_1 = "One" + std::string(29, ' ') + kRes;
  const struct {
    int type;
    int position;
    std::string entry;  // what is appended for SUNSET.GIF
  } cases[] = {
      {1, 0, "SUNSET.GIF\r\n" + kRes + " One\xFFTwo\r\n"},
      {1, 1, "SUNSET.GIF\r\n" + first_at_1 + "\xFFTwo\r\n"},
      {1, 2, "SUNSET.GIF\r\nOne\xFFTwo " + kRes + "\r\n"},
      {1, 3, "SUNSET.GIF\r\nOne\xFFTwo\xFF" + kRes + "\r\n"},
      {3, 0, "SUNSET.GIF\r\n| " + kRes + " One\r\n| Two\r\n\r\n"},
      {3, 1, "SUNSET.GIF\r\n| " + first_at_1 + "\r\n| Two\r\n\r\n"},
      {3, 2, "SUNSET.GIF\r\n| One\r\n| Two " + kRes + "\r\n\r\n"},
      {3, 3, "SUNSET.GIF\r\n| One\r\n| Two\r\n| " + kRes + "\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " position " + std::to_string(c.position));
    const std::string other = c.type == 1 ? "A.GIF\r\nOther\r\n" : "A.GIF\r\n| Other\r\n\r\n";
    const std::string entry = c.type == 1 ? "SUNSET.GIF\r\nOne 800x600\xFFTwo\r\n"
                                          : "SUNSET.GIF\r\n| One 800x600\r\n| Two\r\n\r\n";
    WriteFile(dir_ / "UPDESC", entry + other);
    ASSERT_EQ(Update(c.type, c.position), kWritten);
    EXPECT_EQ(ReadFile(dir_ / "UPDESC"), other + c.entry);
  }
}

TEST_F(DescriptionFileTest, ProDoorOddLastNameLineHasAnEmptyDescription) {
  WriteFile(dir_ / "UPDESC", "OTHER.GIF\r\nOther\r\nSUNSET.GIF\r\n");
  // A name line at the very end has no description, so the result is kNoDescription. The expected
  // file shows that name line gone all the same, while the other entry is untouched.
  EXPECT_EQ(Update(1), kNoDescription);
  EXPECT_EQ(ReadFile(dir_ / "UPDESC"), "OTHER.GIF\r\nOther\r\n");
  EXPECT_EQ(sink_.shown, "\r\nAdding resolution to description\r\nNo Description Found..\r\n");
}

TEST_F(DescriptionFileTest, ProDoor344KeepsOtherEntries) {
  WriteFile(dir_ / "UPDESC",
            "OTHER.GIF\r\n| Other\r\n\r\nSUNSET.GIF\r\n| Sunset\r\n| over the bay\r\n\r\n"
            "LAST.GIF\r\n| Last\r\n\r\n");
  options_.show_detail = true;
  // With show_detail, type 3 echoes the name line and the rewritten lines after the two headers,
  // and writes a lone line break to the local sink.
  ASSERT_EQ(Update(3), kWritten);
  const std::string line1 = "| Sunset" + std::string(26, ' ') + kRes;
  EXPECT_EQ(ReadFile(dir_ / "UPDESC"),
            "OTHER.GIF\r\n| Other\r\n\r\nLAST.GIF\r\n| Last\r\n\r\nSUNSET.GIF\r\n" + line1 +
                "\r\n| over the bay\r\n\r\n");
  EXPECT_EQ(sink_.local, "\r\n");
  EXPECT_EQ(sink_.shown,
            " Description File: UPDESC\r\n\r\nAdding resolution to description\r\n"
            "SUNSET.GIF\r\n" +
                line1 + "\r\n| over the bay\r\n");
}

TEST_F(DescriptionFileTest, ProDoor344EntryWithoutClosingLineTakesNoOtherLineAlong) {
  WriteFile(dir_ / "UPDESC", "SUNSET.GIF\r\n| Sunset\r\nLAST.GIF\r\n| Last\r\n\r\n");
  // With no blank closing line, the entry ends at the next name line. LAST.GIF is kept whole, and
  // SUNSET.GIF is rewritten with its own closing line.
  ASSERT_EQ(Update(3, 3), kWritten);
  EXPECT_EQ(ReadFile(dir_ / "UPDESC"),
            "LAST.GIF\r\n| Last\r\n\r\nSUNSET.GIF\r\n| Sunset\r\n| " + kRes + "\r\n\r\n");
}

// A list that a DOS editor ended with Ctrl-Z: the text ends there, so the new entry must not
// be written behind it, where DOS readers would never see it.
TEST_F(DescriptionFileTest, ProDoorListsEndAtCtrlZ) {
  struct Case {
    int bbs_type;
    std::string old_text;
    std::string new_text;
  } cases[] = {
      {1, "OTHER.GIF\r\nOther\r\nSUNSET.GIF\r\nSunset\r\n\x1a",
       "OTHER.GIF\r\nOther\r\nSUNSET.GIF\r\nSunset\xff" + kRes + "\r\n"},
      {3, "OTHER.GIF\r\n| Other\r\n\r\nSUNSET.GIF\r\n| Sunset\r\n\r\n\x1a",
       "OTHER.GIF\r\n| Other\r\n\r\nSUNSET.GIF\r\n| Sunset\r\n| " + kRes + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bbs_type);
    WriteFile(dir_ / "UPDESC", c.old_text);
    ASSERT_EQ(Update(c.bbs_type, 3), kWritten);
    EXPECT_EQ(ReadFile(dir_ / "UPDESC"), c.new_text);
  }
}

TEST_F(DescriptionFileTest, MissingFileOrDescriptionGives40) {
  options_.board_type = pixspec::BoardType::kPcBoard;
  // Neither desc_file nor a configuration file is set, so no file is looked for, and this is
  // reported the same way as a missing file.
  EXPECT_EQ(pixspec::UpdateDescription(options_, facts_, "SUNSET.GIF", sink_), kNoDescription);
  EXPECT_EQ(sink_.shown, "Cannot find Description File\r\n");

  sink_.shown.clear();
  EXPECT_EQ(Update(2), kNoDescription);  // UPDESC does not exist
  EXPECT_EQ(sink_.shown, "Cannot find Description File\r\n");

  sink_.shown.clear();
  WriteFile(dir_ / "UPDESC", "SHORT\r\n");
  // "SHORT" is too short to hold a PCBoard description, so the result is kNoDescription and the
  // file is left byte for byte.
  EXPECT_EQ(Update(2), kNoDescription);
  EXPECT_EQ(sink_.shown, "\r\nAdding resolution to description\r\nNo Description Found..\r\n");
  EXPECT_EQ(ReadFile(dir_ / "UPDESC"), "SHORT\r\n");
}

TEST_F(DescriptionFileTest, PathFromTheConfigurationFileByNode) {
  WriteFile(dir_ / "PIXSPEC.CFG", "/B:2\r\nNODE1.TXT\r\nNODE2.TXT\r\n");
  WriteFile(dir_ / "NODE2.TXT", "SUNSET.GIF      1234  01-01-92  Picture\r\n");
  options_.board_type = pixspec::BoardType::kPcBoard;
  options_.config_file = "PIXSPEC.CFG";
  options_.node = 2;
  options_.res_style = pixspec::ResolutionStyle::kNoBrackets;
  options_.res_position = pixspec::ResolutionPosition::kLastLineAlone;
  ASSERT_EQ(pixspec::UpdateDescription(options_, facts_, "SUNSET.GIF", sink_), kWritten);
  EXPECT_EQ(ReadFile(dir_ / "NODE2.TXT"), "SUNSET.GIF       1234  " +
                                              pixspec::DateText(dos::LocalNow()) + "  Picture\r\n" +
                                              std::string(31, ' ') + "| 640x480x256\r\n");
}

TEST_F(DescriptionFileTest, SkippedTestOnlyCleansAndRewraps) {
  WriteFile(dir_ / "UPDESC", "X                               Sunset 1024x768\r\n");
  options_.skip_test = true;
  facts_ = {};
  // With the test skipped and empty facts, the old "1024x768" is removed and no new resolution is
  // added. The line is still rebuilt with the file's size and today's date.
  ASSERT_EQ(Update(2), kWritten);
  EXPECT_EQ(ReadFile(dir_ / "UPDESC"),
            "SUNSET.GIF       1234  " + pixspec::DateText(dos::LocalNow()) + "  Sunset\r\n");
}

// An entry is the picture's when its name line names that very file, with or without a drive
// and directory: X.GIF is not BOX.GIF, and a description line that mentions X.GIF is no name.
TEST_F(DescriptionFileTest, ProDoorEntriesAreFoundByTheWholeFileName) {
  WriteFile(dir_ / "X.GIF", std::string(1234, 'g'));
  const struct {
    int type;
    std::string before;
    std::string after;
  } cases[] = {
      {1, "BOX.GIF\r\nBox\r\nD:\\UP\\x.gif\r\nMine\r\nXX.GIF\r\nOther\r\n",
       "BOX.GIF\r\nBox\r\nXX.GIF\r\nOther\r\nX.GIF\r\nMine [640x480x256]\r\n"},
      {3, "BOX.GIF\r\n| Box, not X.GIF\r\n\r\nC:\\X.GIF\r\n| Mine\r\n\r\n",
       "BOX.GIF\r\n| Box, not X.GIF\r\n\r\nX.GIF\r\n| Mine [640x480x256]\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    WriteFile(dir_ / "UPDESC", c.before);
    options_.board_type = static_cast<pixspec::BoardType>(c.type);
    options_.res_position = pixspec::ResolutionPosition::kEndOfLastLine;
    options_.desc_file = "UPDESC";
    // The name line is matched regardless of drive, directory and case. The moved entry is written
    // back under the bare upper-case name "X.GIF". XX.GIF and the description that mentions X.GIF
    // are left where they are.
    ASSERT_EQ(pixspec::UpdateDescription(options_, facts_, "X.GIF", sink_), kWritten);
    EXPECT_EQ(ReadFile(dir_ / "UPDESC"), c.after);
  }
  // Only a part of another entry's name: nothing is taken, the file stays.
  WriteFile(dir_ / "UPDESC", "BOX.GIF\r\nBox\r\n");
  options_.board_type = pixspec::BoardType::kProDoor;
  // When no name line matches, the result is kNoDescription and the file is not rewritten.
  EXPECT_EQ(pixspec::UpdateDescription(options_, facts_, "X.GIF", sink_), kNoDescription);
  EXPECT_EQ(ReadFile(dir_ / "UPDESC"), "BOX.GIF\r\nBox\r\n");
}

TEST(NamesPicture, Cases) {
  const struct {
    const char* line;
    const char* picture;
    bool names;
  } cases[] = {
      {"X.GIF", "X.GIF", true},
      {"  x.gif  ", "X.GIF", true},
      {"D:\\UP\\X.GIF", "C:\\WORK\\X.GIF", true},
      {"D:/UP/X.GIF 1234", "X.GIF", true},
      {"BOX.GIF", "X.GIF", false},
      {"X.GIF.BAK", "X.GIF", false},
      {"| see X.GIF", "X.GIF", false},
      {"", "X.GIF", false},
      {"X.GIF", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.picture);
    // A line names the picture when its first word, with any drive or directory and either slash
    // style stripped, equals the picture's file name without regard to case. A longer name, a
    // description line, or an empty side on either part gives false.
    EXPECT_EQ(pixspec::NamesPicture(c.line, c.picture), c.names);
  }
}

// On a full disk the description file keeps its old text in every format, and the run says
// so with exit code 40 instead of passing.
TEST(DescriptionFileFullDisk, TheOldDescriptionStays) {
  // A 64 KiB disk is used. The test is skipped where one cannot be mounted.
  testing_support::SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.why_not();
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  ScopedCwd cwd(disk.path());
  WriteFile(disk / "SUNSET.GIF", std::string(1234, 'g'));
  const std::string long_text(3000, 'w');
  const struct {
    int type;
    std::string text;
  } cases[] = {
      {1, "SUNSET.GIF\r\nSunset " + long_text + "\r\n"},
      {2, "SUNSET.GIF       999  01-01-92  Sunset " + long_text + "\r\n"},
      {3, "SUNSET.GIF\r\n| Sunset " + long_text + "\r\n\r\n"},
  };
  for (const auto& c : cases) WriteFile(disk / ("DESC" + std::to_string(c.type)), c.text);
  // The disk is filled only after all three description files exist. Each rewrite, made longer by
  // the 3000-character text, then has no room to be written.
  disk.Fill();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    pixspec::TesterOptions options;
    options.board_type = static_cast<pixspec::BoardType>(c.type);
    options.res_position = pixspec::ResolutionPosition::kEndOfLastLine;
    options.desc_file = "DESC" + std::to_string(c.type);
    pixspec::GifFacts facts;
    facts.resolution_text = "640x480x256";
    CaptureSink sink;
    // Each board type must report the failed write and keep the previous contents byte for byte.
    EXPECT_EQ(pixspec::UpdateDescription(options, facts, "SUNSET.GIF", sink), kNoDescription);
    EXPECT_TRUE(sink.shown.ends_with("Cannot write Description File\r\n")) << sink.shown;
    EXPECT_EQ(ReadFile(disk / options.desc_file), c.text);
  }
}

}  // namespace
