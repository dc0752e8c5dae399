/*
 * Every output of a run takes two paths. SendToCaller sends the text to the caller line when
 * remote output is on and a line is attached, and WriteLocal runs it byte by byte through the
 * ShadowScreen before the console sink gets it, so the shadow follows what the sysop's terminal
 * shows. The Show methods and DrawFrame build one string from CursorTo, the Colours strings and
 * the frame helpers, then hand it to SendToCaller. RestoreScreen, ClearToScreenEnd and
 * WriteScreenAt change the shadow directly, then write bytes that bring the terminal to the same
 * state. SaveScreen and RestoreScreen share the one optional snapshot.
 */
#include "sift/screen/caller_screen.h"

#include "dosservices/console.h"
#include "dosservices/control_characters.h"
#include "dosservices/trim.h"
#include "sift/screen/status_frame.h"

namespace sift {
namespace {

constexpr unsigned char kShownAsBlank = 255;

// A cell's character as it may go to a host terminal: control bytes would act there.
char Printable(unsigned char c) {
  const char shown = static_cast<char>(c);
  // Cells can hold raw control bytes, because ShadowScreen::WriteAt stores text unparsed and
  // PutCharacter stores any byte the parser does not act on, so a repaint must blank them before
  // the host terminal sees them.
  return dos::IsControlCharacter(shown) || c == kShownAsBlank ? ' ' : shown;
}

// Returns a cursor move, a colour and the small square as one string; without graphics the colour
// is empty, so only the move and the square remain.
std::string Marker(int row, int column, std::string_view colour) {
  std::string out = CursorTo(row, column);
  out += colour;
  out += kSmallSquare;
  return out;
}

}  // namespace

Colours Colours::ForGraphics(bool graphics) {
  // Without graphics every colour is an empty string, so the Show methods send only cursor moves
  // and text.
  if (!graphics) return Colours{};
  Colours c;
  c.reset = "\x1b[0m";
  c.blinking_red = "\x1b[39m\x1b[40m\x1b[0;1;5;31m";
  c.black_on_grey = "\x1b[0;30;47m";
  c.red = "\x1b[0;31;40m";
  c.bright_red = "\x1b[1;31;40m";
  c.bright_green = "\x1b[1;32;40m";
  c.yellow = "\x1b[1;33;40m";
  c.bright_blue = "\x1b[1;34;40m";
  c.bright_cyan = "\x1b[1;36;40m";
  c.bright_white = "\x1b[1;37;40m";
  return c;
}

CallerScreen::CallerScreen() : console_([](std::string_view bytes) { dos::ConsoleWrite(bytes); }) {}

CallerScreen::CallerScreen(ConsoleSink console) : console_(std::move(console)) {}

void CallerScreen::SetGraphics(bool graphics) {
  graphics_ = graphics;
  colours_ = Colours::ForGraphics(graphics);
}

void CallerScreen::SendToCaller(std::string_view text) {
  // The line gives up by itself once the carrier is gone; the run goes on either way.
  if (remote_output_ && line_ != nullptr) line_->Send(text);
  // Local output follows even when remote output is off or no line is attached.
  WriteLocal(text);
}

void CallerScreen::WriteLocal(std::string_view text) {
  std::string local;
  // The extra 3 bytes leave room for one ESC[H added after a clear.
  local.reserve(text.size() + 3);
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const unsigned char shown = byte == kShownAsBlank ? ' ' : byte;
    local.push_back(static_cast<char>(shown));
    // Put reports the clear on the final 'J' of ESC[2J, so the ESC[H follows the clear before any
    // later byte; it goes only to the console, not into the shadow, which has already homed its
    // own cursor.
    if (shadow_.Put(shown) == ShadowScreen::Effect::kClearedScreen) local += "\x1b[H";
  }
  console_(local);
}

// Each update goes out in one piece: one write to the console and one send on the line, not one
// for every cursor move and colour.
void CallerScreen::ShowStageStart(int row, std::string_view label) {
  std::string out = Marker(row, kResultMarkerColumn, colours_.red);
  out += CursorTo(row, kLabelColumn) + colours_.bright_white;
  out += label;
  out += Marker(row, kActivityMarkerColumn, colours_.bright_green);
  SendToCaller(out);
}

void CallerScreen::ShowStageNote(int row, std::string_view text) {
  std::string out = CursorTo(row, kResultColumn) + colours_.bright_cyan;
  out += text;
  SendToCaller(out);
}

void CallerScreen::ShowStageActivity(int row) {
  SendToCaller(Marker(row, kActivityMarkerColumn, colours_.bright_green));
}

void CallerScreen::ShowStagePass(int row, std::string_view text) {
  std::string out = Marker(row, kResultMarkerColumn, colours_.bright_green);
  out += CursorTo(row, kResultColumn) + colours_.bright_cyan;
  out += text;
  SendToCaller(out);
}

void CallerScreen::DrawFrame(std::string_view bbs_name) {
  std::string out;
  for (const std::string& chunk : FrameChunks(graphics_)) out += chunk;
  out +=
      FieldOutput(kBoardNameRow, kBoardNameColumn, colours_.black_on_grey, BoardNameText(bbs_name));
  out += FieldOutput(kBoardUnderlineRow, kBoardNameColumn, colours_.black_on_grey,
                     BoardUnderlineText(bbs_name));
  SendToCaller(out);
}

void CallerScreen::ShowUploadName(std::string_view upload_name) {
  SendToCaller(FieldOutput(kUploadNameRow, kNameColumn, colours_.black_on_grey,
                           dos::BlankControlCharacters(upload_name)));
}

void CallerScreen::ShowUserName(std::string_view user_name) {
  SendToCaller(FieldOutput(kUserNameRow, kNameColumn, colours_.black_on_grey,
                           dos::BlankControlCharacters(dos::TrimLeading(user_name))));
}

void CallerScreen::ShowDescription(std::string_view description) {
  SendToCaller(FieldOutput(kDescriptionRow, kDescriptionColumn, colours_.bright_cyan,
                           dos::BlankControlCharacters(description)));
}

void CallerScreen::PlaceCursorAfterUserName(std::string_view user_name) {
  // The length is measured after the same TrimLeading that ShowUserName applies: "  Bob" gives 3,
  // so the cursor goes to kNameColumn + 3.
  const auto length = static_cast<int>(dos::TrimLeading(user_name).size());
  LocalMoveCursor(kUserNameRow, kNameColumn + length);
  // Foreground 0 on background 7 gives attribute 0x70, black on grey.
  LocalSetColour(0, 7);
}

void CallerScreen::LocalMoveCursor(int row, int column) {
  WriteLocal(CursorTo(row, column));
}

void CallerScreen::LocalSetColour(int foreground, int background) {
  // Foreground 16-31 sets the blink bit and keeps its low four bits as the colour: foreground 20
  // on background 1 gives 0x80 | 0x10 | 0x04 = 0x94.
  const int blink = foreground >= 16 ? 0x80 : 0;
  WriteLocal(SgrForAttribute(
      static_cast<unsigned char>(blink | ((background & 0x07) << 4) | (foreground & 0x0F))));
}

void CallerScreen::LocalWrite(std::string_view text) {
  WriteLocal(text);
}

void CallerScreen::SaveScreen() {
  saved_ =
      Snapshot{shadow_.cells(), shadow_.cursor_row(), shadow_.cursor_column(), shadow_.attribute()};
}

void CallerScreen::RestoreScreen() {
  // The snapshot is used once; a later RestoreScreen without a new SaveScreen repaints the current
  // shadow.
  if (saved_) {
    shadow_.SetCells(saved_->cells);
    shadow_.SetCursor(saved_->cursor_row, saved_->cursor_column);
    shadow_.SetAttribute(saved_->attribute);
    saved_.reset();
  }
  // This goes straight to the console sink, because the shadow already holds the result and
  // WriteLocal would parse the repaint a second time.
  console_(RepaintText());
}

std::string CallerScreen::RepaintText() const {
  // Cleared first so that nothing the outside program wrote stays beside or below the 80x25.
  std::string out = "\x1b[0m\x1b[2J";
  // Every cell, a cursor move per row and a colour change now and then.
  out.reserve(ShadowScreen::kRows * (ShadowScreen::kColumns + 8) + 512);
  // Starts empty, so the first cell always emits its SGR after the ESC[0m.
  std::optional<unsigned char> attribute;
  for (int row = 1; row <= ShadowScreen::kRows; ++row) {
    AppendCursorTo(out, row, 1);
    for (int column = 1; column <= ShadowScreen::kColumns; ++column) {
      const ScreenCell& cell = shadow_.At(row, column);
      if (cell.attribute != attribute) {
        AppendSgrForAttribute(out, cell.attribute);
        attribute = cell.attribute;
      }
      out += Printable(cell.character);
    }
  }
  // The terminal's colour and cursor go back to the shadow's, so later text lands where the shadow
  // expects it.
  AppendSgrForAttribute(out, shadow_.attribute());
  AppendCursorTo(out, shadow_.cursor_row(), shadow_.cursor_column());
  return out;
}

void CallerScreen::ClearToScreenEnd() {
  // ESC[J on a terminal blanks in the current background, so the sequence selects the attribute
  // under the cursor first and the shadow's attribute again afterwards.
  const unsigned char under_cursor =
      shadow_.At(shadow_.cursor_row(), shadow_.cursor_column()).attribute;
  shadow_.FillToEnd(under_cursor);
  console_(SgrForAttribute(under_cursor) + "\x1b[J" + SgrForAttribute(shadow_.attribute()));
}

void CallerScreen::WriteScreenAt(std::string_view text, int row, int column,
                                 unsigned char attribute) {
  if (row < 1 || row > ShadowScreen::kRows || column < 1 || column > ShadowScreen::kColumns) {
    return;
  }
  shadow_.WriteAt(text, row, column, attribute);
  std::string out = SgrForAttribute(attribute);
  int r = row;
  int c = column;
  out += CursorTo(r, c);
  // Each wrap gets an explicit move to column 1 of the next row instead of relying on the
  // terminal's own wrap. The loop stops after row 25, as ShadowScreen::WriteAt stops at the last
  // cell, so nothing scrolls.
  for (char ch : text) {
    if (r > ShadowScreen::kRows) break;
    out += Printable(static_cast<unsigned char>(ch));
    if (++c > ShadowScreen::kColumns) {
      c = 1;
      if (++r <= ShadowScreen::kRows) out += CursorTo(r, c);
    }
  }
  out += SgrForAttribute(shadow_.attribute());
  out += CursorTo(shadow_.cursor_row(), shadow_.cursor_column());
  console_(out);
}

}  // namespace sift
