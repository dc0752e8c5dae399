#include "sift/screen/caller_screen.h"

// The far end of a real pseudo-terminal is read here, as the caller's modem would.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "dosservices/control_characters.h"
#include "sift/screen/status_frame.h"
#include "support/pty.h"
#include "support/recording_line.h"
#include "support/testenv.h"

namespace {

using sift::CallerScreen;
using sift::ScreenCell;
using sift::ShadowScreen;
using testing_support::Pty;
using testing_support::RecordingLine;
using testing_support::ScopedEnv;

// Harness: a caller screen whose local console output is caught, with a recording line.
struct Harness {
  explicit Harness(bool graphics) : screen([this](std::string_view b) { local += b; }) {
    screen.SetGraphics(graphics);
    screen.AttachCallerLine(&line);
    screen.SetRemoteOutput(true);
  }
  std::string local;
  RecordingLine line;
  CallerScreen screen;
};

// WithoutSequences: the text with every ESC[ ... sequence taken out; `finals` collects the
// final byte of each one.
std::string WithoutSequences(const std::string& text, std::string* finals = nullptr) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) {
        ++end;
      }
      if (end < text.size()) {
        if (finals != nullptr) *finals += text[end];
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// ReplaceAll: every `from` in the text replaced by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

const std::string kBoard = "The Sample Board of Sifting";
const std::string kUpload = "SAMPLE.ZIP";
const std::string kUser = "  JOHN Q CALLER";
// A caller's description that tries to clear the screen, set the window title and move the
// cursor; it also carries a CP437 letter and the character 255.
const std::string kHostileDescription =
    "Nice \x8e tool\x1b[2J\x1b]0;owned\x07\x1b[1;1H\r\n\t\x7f\xff!";
const std::string kHostileShown = "Nice \x8e tool [2J ]0;owned  [1;1H    \xff!";

void StartUpScreen(CallerScreen& screen, const std::string& description) {
  screen.DrawFrame(kBoard);
  screen.ShowUploadName(kUpload);
  screen.ShowUserName(kUser);
  screen.ShowDescription(description);
}

// Cells of a row from a column on, as (text, one attribute for all).
void ExpectField(const ShadowScreen& shadow, int row, int column, const std::string& text,
                 unsigned attribute) {
  SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
  EXPECT_EQ(shadow.TextAt(row, column, static_cast<int>(text.size())), text);
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    ASSERT_EQ(shadow.At(row, column + i).attribute, attribute) << "offset " << i;
  }
}

TEST(ColoursTest, ColourStringsWithAndWithoutGraphics) {
  const sift::Colours on = sift::Colours::ForGraphics(true);
  const std::pair<const std::string&, const char*> expected[] = {
      {on.reset, "\x1b[0m"},
      {on.blinking_red, "\x1b[39m\x1b[40m\x1b[0;1;5;31m"},
      {on.black_on_grey, "\x1b[0;30;47m"},
      {on.red, "\x1b[0;31;40m"},
      {on.bright_red, "\x1b[1;31;40m"},
      {on.bright_green, "\x1b[1;32;40m"},
      {on.yellow, "\x1b[1;33;40m"},
      {on.bright_blue, "\x1b[1;34;40m"},
      {on.bright_cyan, "\x1b[1;36;40m"},
      {on.bright_white, "\x1b[1;37;40m"},
  };
  for (const auto& [value, text] : expected) EXPECT_EQ(value, text);

  const sift::Colours off = sift::Colours::ForGraphics(false);
  for (const std::string* s :
       {&off.reset, &off.blinking_red, &off.black_on_grey, &off.red, &off.bright_red,
        &off.bright_green, &off.yellow, &off.bright_blue, &off.bright_cyan, &off.bright_white}) {
    EXPECT_EQ(*s, "");
  }
}

TEST(CallerScreenTest, WithoutGraphicsNoColourButStillPositionsAndClear) {
  Harness h(false);
  StartUpScreen(h.screen, "A description");
  h.screen.ShowStageStart(sift::kIntegrityRow, "Check CRC integrity of files :");
  h.screen.ShowStageNote(sift::kIntegrityRow, "Testing");
  h.screen.ShowStageActivity(sift::kIntegrityRow);
  h.screen.ShowStagePass(sift::kIntegrityRow, "Passed");
  const std::string sent = h.line.All();
  std::string finals;
  WithoutSequences(sent, &finals);
  EXPECT_EQ(finals.find('m'), std::string::npos) << testing::PrintToString(sent);
  for (const char* expected : {"\x1b[2J", "\x1b[4;21H", "\x1b[5;21H", "\x1b[6;36H", "\x1b[7;36H",
                               "\x1b[10;17H", "\x1b[12;4H", "\x1b[12;39H"}) {
    EXPECT_NE(sent.find(expected), std::string::npos) << testing::PrintToString(expected);
  }
  EXPECT_EQ(h.screen.shadow().RowText(12).substr(0, 44),
            " \xdb \xfe \xfe Check CRC integrity of files : Passed");
}

TEST(CallerScreenTest, FieldsStandAtTheirPositions) {
  for (bool graphics : {true, false}) {
    SCOPED_TRACE(graphics ? "graphics" : "plain");
    Harness h(graphics);
    StartUpScreen(h.screen, "Sorts uploads \xff fast");
    h.screen.PlaceCursorAfterUserName(kUser);
    const ShadowScreen& shadow = h.screen.shadow();
    const unsigned grey = graphics ? 0x70 : 0x07;
    ExpectField(shadow, 4, 21, sift::BoardNameText(kBoard), grey);
    ExpectField(shadow, 4, 33, kBoard, grey);  // 52 - 27 = 25 spare: 12 left, 13 right
    ExpectField(shadow, 5, 33, std::string(kBoard.size(), '\xc4'), grey);
    ExpectField(shadow, 6, 36, kUpload, grey);
    ExpectField(shadow, 7, 36, "JOHN Q CALLER", grey);  // leading blanks dropped
    ExpectField(shadow, 10, 17, "Sorts uploads   fast", graphics ? 0x0B : 0x07);
    // The frame around the fields is intact.
    EXPECT_EQ(shadow.TextAt(6, 25, 10), "File Name:");
    EXPECT_EQ(shadow.At(7, 78).character, 0xDB);
    // At the end of start-up the local cursor waits after the user name, black on grey.
    EXPECT_EQ(shadow.cursor_row(), 7);
    EXPECT_EQ(shadow.cursor_column(), 36 + 13);
    EXPECT_EQ(shadow.attribute(), 0x70);
  }
}

TEST(CallerScreenTest, StageLinesSendTheirOutputs) {
  // Each update is one send on the line (and one console write), its bytes in order.
  Harness h(true);
  h.screen.ShowStageStart(sift::kEmbeddedRow, "Processing imbedded archives :");
  EXPECT_EQ(h.line.sends, (std::vector<std::string>{"\x1b[14;4H\x1b[0;31;40m\xfe"
                                                    "\x1b[14;8H\x1b[1;37;40m"
                                                    "Processing imbedded archives :"
                                                    "\x1b[14;6H\x1b[1;32;40m\xfe"}));
  const ShadowScreen& shadow = h.screen.shadow();
  EXPECT_EQ(shadow.At(14, 4), (ScreenCell{0xFE, 0x04}));
  EXPECT_EQ(shadow.At(14, 6), (ScreenCell{0xFE, 0x0A}));
  ExpectField(shadow, 14, 8, "Processing imbedded archives :", 0x0F);

  h.line.sends.clear();
  h.screen.ShowStageNote(sift::kEmbeddedRow, "2 found");
  EXPECT_EQ(h.line.sends, (std::vector<std::string>{"\x1b[14;39H\x1b[1;36;40m2 found"}));
  ExpectField(shadow, 14, 39, "2 found", 0x0B);

  h.line.sends.clear();
  h.screen.ShowStagePass(sift::kEmbeddedRow, "Passed ");
  EXPECT_EQ(h.line.sends, (std::vector<std::string>{"\x1b[14;4H\x1b[1;32;40m\xfe"
                                                    "\x1b[14;39H\x1b[1;36;40mPassed "}));
  EXPECT_EQ(shadow.At(14, 4), (ScreenCell{0xFE, 0x0A}));
  ExpectField(shadow, 14, 39, "Passed ", 0x0B);
}

TEST(CallerScreenTest, CharacterTwoFiftyFiveIsABlankOnlyLocally) {
  Harness h(false);
  h.screen.SendToCaller(
      "\x1b[3;5HA\xff"
      "B");
  EXPECT_EQ(h.line.All(),
            "\x1b[3;5HA\xff"
            "B");
  EXPECT_EQ(h.local, "\x1b[3;5HA B");
  EXPECT_EQ(h.screen.shadow().TextAt(3, 5, 3), "A B");
}

TEST(CallerScreenTest, ClearScreenAlsoHomesTheLocalCursor) {
  // The DOS console driver homes the cursor on ESC[2J; a host terminal needs to be told.
  Harness h(false);
  h.screen.SendToCaller("\x1b[5;5Hx\x1b[2Jtop");
  EXPECT_EQ(h.line.All(), "\x1b[5;5Hx\x1b[2Jtop");
  EXPECT_EQ(h.local, "\x1b[5;5Hx\x1b[2J\x1b[Htop");
  EXPECT_EQ(h.screen.shadow().TextAt(1, 1, 3), "top");
}

TEST(CallerScreenTest, NothingGoesToTheLineWithoutRemoteOutput) {
  Harness h(true);
  h.screen.SetRemoteOutput(false);
  StartUpScreen(h.screen, "text");
  EXPECT_TRUE(h.line.sends.empty());
  EXPECT_EQ(h.screen.shadow().TextAt(6, 36, 10), kUpload);

  CallerScreen no_line([](std::string_view) {});
  no_line.SetRemoteOutput(true);  // remote output without a line attached sends nowhere
  no_line.SendToCaller("x");
  EXPECT_EQ(no_line.shadow().At(1, 1).character, 'x');
}

TEST(CallerScreenTest, CallerTextCannotActOnEitherTerminal) {
  EXPECT_EQ(dos::BlankControlCharacters(kHostileDescription), kHostileShown);
  EXPECT_EQ(dos::BlankControlCharacters(std::string("a\0b\x1f\x20\x7e\x7f\x80", 8)),
            "a b \x20\x7e \x80");

  Harness h(true);
  h.screen.DrawFrame(kBoard);
  h.line.sends.clear();
  h.local.clear();
  h.screen.ShowDescription(kHostileDescription);
  h.screen.ShowUploadName("EVIL\x1b[2J.ZIP");
  h.screen.ShowUserName("\x1b]0;x\x07MALLORY");

  EXPECT_EQ(h.line.sends[0], "\x1b[10;17H\x1b[1;36;40m" + kHostileShown);
  EXPECT_EQ(h.line.sends[1], "\x1b[6;36H\x1b[0;30;47mEVIL [2J.ZIP");
  EXPECT_EQ(h.line.sends[2], "\x1b[7;36H\x1b[0;30;47m ]0;x MALLORY");
  // Each output holds exactly the escape sequences of its position and colour.
  for (const std::string* out : {&h.line.sends[0], &h.local}) {
    EXPECT_EQ(std::count(out->begin(), out->end(), '\x1b'), out == &h.local ? 6 : 2);
    EXPECT_EQ(out->find_first_of(std::string("\x07\r\n\t\x7f", 5)), std::string::npos);
  }
  const ShadowScreen& shadow = h.screen.shadow();
  ExpectField(shadow, 10, 17, "Nice \x8e tool [2J ]0;owned  [1;1H     !", 0x0B);
  EXPECT_EQ(shadow.TextAt(2, 25, 6), "SIFTER");  // the frame was not cleared
}

TEST(CallerScreenTest, LocalScreenServicesNeverReachTheCaller) {
  Harness h(true);
  StartUpScreen(h.screen, "text");
  const ShadowScreen::Cells drawn = h.screen.shadow().cells();
  h.line.sends.clear();

  // The window around an outside program.
  h.screen.SaveScreen();
  h.screen.LocalMoveCursor(21, 1);
  h.screen.LocalSetColour(10, 0);
  h.screen.LocalWrite(std::string(79, '\xdf'));
  h.screen.LocalMoveCursor(22, 1);
  const unsigned char under_cursor = h.screen.shadow().At(22, 1).attribute;
  h.screen.ClearToScreenEnd();
  h.screen.WriteScreenAt(" RAM Memory = 123456  ", 1, 2, 0x4F);

  const ShadowScreen& shadow = h.screen.shadow();
  ExpectField(shadow, 21, 1, std::string(79, '\xdf'), 0x0A);
  EXPECT_EQ(shadow.At(21, 80).character, ' ');
  EXPECT_EQ(shadow.At(22, 1), (ScreenCell{' ', under_cursor}));
  EXPECT_EQ(shadow.At(25, 80), (ScreenCell{' ', under_cursor}));
  EXPECT_EQ(shadow.At(22, 78).character, ' ');  // the frame's row 22 is gone
  ExpectField(shadow, 1, 2, " RAM Memory = 123456  ", 0x4F);
  // Neither the clear nor the direct write moved the cursor or changed the colour.
  EXPECT_EQ(shadow.cursor_row(), 22);
  EXPECT_EQ(shadow.cursor_column(), 1);
  EXPECT_EQ(shadow.attribute(), 0x0A);

  h.screen.LocalMoveCursor(1, 1);
  h.local.clear();
  h.screen.RestoreScreen();
  EXPECT_TRUE(h.line.sends.empty());
  EXPECT_TRUE(shadow.cells() == drawn);

  // The repaint alone rebuilds the screen on a terminal that the outside program scribbled on.
  ShadowScreen terminal;
  terminal.Feed("\x1b[44mtool output\x1b[3;3Hmore\n\r");
  terminal.Feed(h.local);
  EXPECT_TRUE(terminal.cells() == drawn);
  EXPECT_EQ(terminal.cursor_row(), shadow.cursor_row());
  EXPECT_EQ(terminal.cursor_column(), shadow.cursor_column());
  EXPECT_EQ(terminal.attribute(), shadow.attribute());
}

TEST(CallerScreenTest, RepaintSendsNoControlCharacters) {
  Harness h(false);
  h.screen.WriteScreenAt(std::string("\x07\x0e\x1b[2J\x9b\xff", 8), 3, 1, 0x07);
  EXPECT_EQ(h.screen.shadow().At(3, 2).character, 0x0E);
  h.screen.SaveScreen();
  h.local.clear();
  h.screen.RestoreScreen();
  // Only the repaint's own sequences: nothing from the cells may ring, shift or clear.
  std::string finals;
  const std::string without_sequences = WithoutSequences(h.local, &finals);
  EXPECT_EQ(finals.find_first_not_of("mHJ"), std::string::npos);
  EXPECT_EQ(without_sequences.find_first_of(std::string("\x00\x07\x0e\x1b\x7f\xff", 6)),
            std::string::npos);
  EXPECT_NE(without_sequences.find(" [2J\x9b "), std::string::npos);
}

// Through a real caller line: the caller receives every byte as sent (raw CP437, 255 and
// all), the console gets the same bytes with 255 as a blank, and the caller's escape
// sequences in the description reach neither.
TEST(CallerScreenLineTest, CallerAndConsoleGetTheSameScreen) {
  // What the caller must receive, taken from a recording run of the same screen.
  Harness recorded(true);
  StartUpScreen(recorded.screen, kHostileDescription);
  recorded.screen.ShowStageStart(sift::kIntegrityRow, "Check CRC integrity of files :");
  const std::string expected = recorded.line.All();
  ASSERT_NE(expected.find('\xff'), std::string::npos);

  Pty pty;
  ASSERT_FALSE(pty.slave().empty());
  ScopedEnv com("DOSCOM2", pty.slave());
  ScopedEnv console("DOSCONSOLE", "raw");
  dos::OpenLineResult opened = dos::OpenComPort(2, dos::FlowControl::kNone);
  ASSERT_EQ(opened.error, 0);
  ASSERT_TRUE(opened.line);

  auto caller = std::async(std::launch::async, [&] { return pty.ReadExactly(expected.size()); });
  CallerScreen screen;  // the real local console: standard output
  screen.SetGraphics(true);
  screen.AttachCallerLine(opened.line.get());
  screen.SetRemoteOutput(true);
  testing::internal::CaptureStdout();
  StartUpScreen(screen, kHostileDescription);
  screen.ShowStageStart(sift::kIntegrityRow, "Check CRC integrity of files :");
  const std::string console_bytes = testing::internal::GetCapturedStdout();
  // The far end reads everything before the line closes: a pty drops what is unread then.
  const std::string received = caller.get();
  opened.line->Close();
  EXPECT_EQ(received, expected);
  std::string local_expected = ReplaceAll(expected, "\x1b[2J", "\x1b[2J\x1b[H");
  std::replace(local_expected.begin(), local_expected.end(), '\xff', ' ');
  EXPECT_EQ(console_bytes, local_expected);
  EXPECT_EQ(received.find("\x1b]"), std::string::npos);
  EXPECT_EQ(console_bytes.find("\x1b]"), std::string::npos);
  EXPECT_NE(received.find(kHostileShown), std::string::npos);
}

}  // namespace
