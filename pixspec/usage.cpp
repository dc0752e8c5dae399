/*
 * Builds the title text and prints the usage screen through any MessageSink: a blank line, the
 * title, then the option table one line per call.
 */
#include "pixspec/usage.h"

#include <array>
#include <string_view>

namespace pixspec {

std::string TitleLine() {
  // The literal is split after the escape so that the hex escape ends there; otherwise the
  // following 1 and 0, both hex digits, would be read as part of it.
  return "PixSpec 4.0\xE1"
         "10 (01/22/92)";
}

void ShowUsage(MessageSink& out) {
  // The array size matches the 24 initializers; fewer entries would not compile, and more would
  // leave empty string_views that print as blank lines.
  static constexpr std::array<std::string_view, 24> kLines = {
      "Usage: PIXSPEC filename.gif [option1] [option2] etc..",
      "   /A            -  Force private upload",
      "   /B:n          -  BBS type",
      "                    0 - None [default], 1 - ProDoor,",
      "                    2 - PCBoard, 3 - ProDoor 3.44+",
      "   /C:[filename] -  Use options in configuration file",
      "   /D            -  Duplicate checking using 32 bit CRC's",
      "   /E            -  Erase Invalid GIF's",
      "   /F:filename   -  Name of PCB Description file",
      "   /L:[filename] -  Keep a log of GIFs",
      "   /M:nnXnnXnn   -  Minimum resolution to accept",
      "   /N:n          -  Node Number (requires PIXSPEC.CFG)",
      "   /P:n          -  COM port numer [1 - 4]",
      "   /R:n          -  Position of resolution in description",
      "                    0 - First word on first line",
      "                    1 - Last word on first line [default]",
      "                    2 - Last word on last line",
      "                    3 - Last line by itself",
      "   /S            -  Skip GIF testing",
      "   /T:n          -  Type of resolution used",
      "                    1 - Enclosed with brackets [default]",
      "                    2 - No brackets",
      "   /U            -  Convert description to uppercase",
      "   /X:filename   -  Extract text comments to 'filename'",
  };
  out.ShowLine("");
  out.ShowLine(TitleLine());
  for (std::string_view line : kLines) out.ShowLine(line);
}

}  // namespace pixspec
