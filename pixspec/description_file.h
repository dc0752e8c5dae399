// The upload's description in the board's description file, for the three formats:
//
//   1 ProDoor        name line, then one line with the description lines split by byte 255
//   2 PCBoard        the file holds this upload only: name (1-13), size (16-21), date (24-31),
//                    text from column 34; more lines as 31 blanks, "| " and the text
//   3 ProDoor 3.44+  name line, one "| text" line per description line, an empty line
#pragma once

#include <string>
#include <string_view>

#include "pixspec/description_text.h"
#include "pixspec/gif_walk.h"
#include "pixspec/messages.h"
#include "pixspec/options.h"

namespace pixspec {

struct DescriptionEntry {
  DescriptionLines lines;
  int count = 0;  // lines filled by the reader
};

// ReadProDoorEntry: takes the first entry whose name line holds gifName out of the file.
DescriptionEntry ReadProDoorEntry(std::string_view path, std::string_view gif_name);

// ReadPcbEntry: the description lines of a PCBoard description file (the file is unchanged).
DescriptionEntry ReadPcbEntry(std::string_view path);

// ReadProDoor344Entry: takes every entry whose name line holds gifName out of the file and
// rewrites it with all other lines in their order.
DescriptionEntry ReadProDoor344Entry(std::string_view path, std::string_view gif_name,
                                     MessageSink& out);

// DescriptionResolution: "[" resolution "]" cut to 16 characters, without brackets for /T:2;
// empty when the test was skipped.
std::string DescriptionResolution(const GifFacts& facts, const TesterOptions& options);

// UpdateDescription: writes the resolution into the upload's description; 40 when there is no
// description file or no description in it, else 0.
int UpdateDescription(const TesterOptions& options, const GifFacts& facts,
                      std::string_view gif_name, MessageSink& out);

}  // namespace pixspec
