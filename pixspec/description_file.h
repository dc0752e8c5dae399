// The upload's entry in the board's description file, read and written for the three formats:
//
//   1 ProDoor        name line, then one line with the description lines split by byte 255
//   2 PCBoard        the file holds this upload only: name (1-13), size (16-21), date (24-31),
//                    text from column 34; more lines as 31 blanks, "| " and the text
//   3 ProDoor 3.44+  name line, one "| text" line per description line, an empty line
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pixspec/description_text.h"
#include "pixspec/message_sink.h"

namespace pixspec {

struct DescriptionEntry {
  int error = 0;  // DOS error code of reading the file; nothing else is valid when not 0
  DescriptionLines lines;
  int count = 0;  // lines filled by the reader
  // The ProDoor formats: the file's other lines once the entry is taken out; the file is to be
  // rewritten with them (and the new entry) in one piece. Empty when it stays as it is.
  std::optional<std::vector<std::string>> other_lines;
};

// NamesPicture: whether a ProDoor name line names the picture: the line's file name (its first
// word, with or without a drive and directory in front) is the picture's file name, without
// regard to letter case.
//
//   name line            picture          names it
//   "X.GIF"              "X.GIF"          yes
//   "D:\UP\X.GIF"        "C:\WORK\X.GIF"  yes
//   "BOX.GIF"            "X.GIF"          no (a part of the name is not the name)
//   "| see X.GIF"        "X.GIF"          no (a description line)
bool NamesPicture(std::string_view name_line, std::string_view gif_name);

// ReadProDoorEntry: the first entry whose name line names the picture, taken out of the lines.
DescriptionEntry ReadProDoorEntry(std::string_view path, std::string_view gif_name);

// ReadPcbEntry: the description lines of a PCBoard description file.
DescriptionEntry ReadPcbEntry(std::string_view path);

// ReadProDoor344Entry: every entry whose name line names the picture, taken out of the lines.
DescriptionEntry ReadProDoor344Entry(std::string_view path, std::string_view gif_name,
                                     MessageSink& out);

// ProDoorEntryText: the entry's two lines with its first `count` description lines.
std::string ProDoorEntryText(std::string_view gif_name, const DescriptionEntry& entry, int count);

// PcbEntryText: the whole PCBoard file for the entry (the picture's size and today's date in
// the first line); with `show`, its lines go through `out` as well, control characters blanked.
std::string PcbEntryText(std::string_view gif_name, const DescriptionEntry& entry, int count,
                         bool show, MessageSink& out);

// ProDoor344EntryText: the entry's lines with its closing empty line; with `show`, its lines
// but the empty one go through `out` as well, control characters blanked.
std::string ProDoor344EntryText(std::string_view gif_name, const DescriptionEntry& entry, bool show,
                                MessageSink& out);

}  // namespace pixspec
