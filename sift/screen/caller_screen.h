// The caller screen: every text of a run goes out here, to the caller and to the sysop.
//
// SendToCaller hands a text, ANSI sequences and CP437 bytes as they are, to the caller line
// while remote output is on, then writes it to the local console (standard output, see
// dosservices/console.h) and to the shadow screen. Locally the character 255 is shown as a
// blank, and ESC[2J is followed by ESC[H, because the DOS console driver homes the cursor on a
// clear and a host terminal does not; the caller gets the bytes unchanged.
//
// Text that the caller wrote (the upload description) and the names shown in the frame pass
// through dos::BlankControlCharacters first, so that nothing in them can act on either terminal.
//
// Local-only operations (LocalMoveCursor, LocalSetColour, LocalWrite, SaveScreen,
// RestoreScreen, ClearToScreenEnd, WriteScreenAt) never reach the caller.
//
// Usage:
//   sift::CallerScreen screen;             // local console = standard output
//   screen.SetGraphics(caller_has_ansi);
//   screen.AttachCallerLine(line.get());   // non-owning; the line outlives the screen's use
//   screen.SetRemoteOutput(true);
//   screen.DrawFrame(config.bbsname);
//   screen.ShowStageStart(kIntegrityRow, "Check CRC integrity of files :");
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dosservices/serial.h"
#include "sift/screen/shadow_screen.h"

namespace sift {

// The colour strings of a run; every one is empty for a caller without graphics.
struct Colours {
  std::string reset;
  std::string blinking_red;
  std::string black_on_grey;
  std::string red;
  std::string bright_red;
  std::string bright_green;
  std::string yellow;
  std::string bright_blue;
  std::string bright_cyan;
  std::string bright_white;

  // ForGraphics: the ANSI colour strings when `graphics`, all empty otherwise.
  static Colours ForGraphics(bool graphics);
};

class CallerScreen {
 public:
  // Receives the bytes meant for the local console (CP437, already with 255 as a blank).
  using ConsoleSink = std::function<void(std::string_view)>;

  // A screen that writes to the local console through dos::ConsoleWrite.
  CallerScreen();
  // A screen that writes its local output to `console` instead (tests).
  explicit CallerScreen(ConsoleSink console);

  // SetGraphics: chooses the colour strings (ANSI with graphics, empty without) and the frame.
  void SetGraphics(bool graphics);
  bool graphics() const { return graphics_; }
  const Colours& colours() const { return colours_; }

  // AttachCallerLine: the caller line to send to, not owned; nullptr detaches it.
  void AttachCallerLine(dos::CallerLine* line) { line_ = line; }
  // SetRemoteOutput: whether SendToCaller also sends to the caller line.
  void SetRemoteOutput(bool on) { remote_output_ = on; }
  bool remote_output() const { return remote_output_; }

  // SendToCaller: the text to the caller line (when remote output is on and a line is
  // attached), then to the local console and the shadow screen.
  void SendToCaller(std::string_view text);

  // ShowStageStart: red marker at column 4, label in bright white at column 8, bright green
  // activity marker at column 6 (four outputs).
  void ShowStageStart(int row, std::string_view label);
  // ShowStageNote: the text in bright cyan at column 39.
  void ShowStageNote(int row, std::string_view text);
  // ShowStageActivity: the bright green activity marker at column 6 again (after some notes).
  void ShowStageActivity(int row);
  // ShowStagePass: bright green marker at column 4, the text in bright cyan at column 39.
  void ShowStagePass(int row, std::string_view text);

  // DrawFrame: the frame (coloured with graphics, plain without), then the board name and its
  // underline fields.
  void DrawFrame(std::string_view bbs_name);
  // ShowUploadName: the upload name field at row 6, column 36, black on grey.
  void ShowUploadName(std::string_view upload_name);
  // ShowUserName: the user name field at row 7, column 36, black on grey, leading blanks
  // dropped.
  void ShowUserName(std::string_view user_name);
  // ShowDescription: the description field at row 10, column 17, bright cyan.
  void ShowDescription(std::string_view description);
  // PlaceCursorAfterUserName: the local cursor right after the user name on row 7, local
  // colour black on grey, so that it sits inside the frame (local only).
  void PlaceCursorAfterUserName(std::string_view user_name);

  // LocalMoveCursor: moves the local cursor (local only).
  void LocalMoveCursor(int row, int column);
  // LocalSetColour: the local colour from PC colour numbers, foreground 0-31 (16-31 blink),
  // background 0-7 (local only).
  void LocalSetColour(int foreground, int background);
  // LocalWrite: text to the local console and the shadow only, never to the caller.
  void LocalWrite(std::string_view text);

  // SaveScreen: keeps a copy of the shadow screen, its cursor and its attribute.
  void SaveScreen();
  // RestoreScreen: puts the saved copy back and repaints the whole local terminal from it
  // (the current shadow when nothing was saved).
  void RestoreScreen();
  // ClearToScreenEnd: blanks from the cursor to the end of row 25 in the attribute under the
  // cursor; the cursor stays (local only).
  void ClearToScreenEnd();
  // WriteScreenAt: the text put straight into the screen at the position with one attribute;
  // the cursor and the current colour stay (local only).
  void WriteScreenAt(std::string_view text, int row, int column, unsigned char attribute);

  // The shadow of the local screen (what the sysop sees).
  const ShadowScreen& shadow() const { return shadow_; }

 private:
  struct Snapshot {
    ShadowScreen::Cells cells{};
    int cursor_row = 1;
    int cursor_column = 1;
    unsigned char attribute = ShadowScreen::kNormalAttribute;
  };

  void WriteLocal(std::string_view text);
  std::string RepaintText() const;

  ConsoleSink console_;
  dos::CallerLine* line_ = nullptr;
  bool remote_output_ = false;
  bool graphics_ = false;
  Colours colours_ = Colours::ForGraphics(false);
  ShadowScreen shadow_;
  std::optional<Snapshot> saved_;
};

}  // namespace sift
