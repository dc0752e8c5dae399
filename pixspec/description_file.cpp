#include "pixspec/description_file.h"

#include <algorithm>
#include <vector>

#include "descfiles/bar_line.h"
#include "descfiles/door_list.h"
#include "descfiles/updesc_lines.h"
#include "dosservices/clock.h"
#include "dosservices/control_characters.h"
#include "dosservices/dosfile.h"
#include "dosservices/path_text.h"
#include "dosservices/strlib.h"
#include "dosservices/text_lines.h"
#include "dosservices/trim.h"
#include "pixspec/picture_fields.h"
#include "pixspec/text_format.h"

namespace pixspec {

namespace {

// Byte 255 separates description lines inside ProDoor's single description line, both when reading
// and when writing.
constexpr char kProDoorLineBreak = '\xFF';
constexpr char kEscape = '\x1B';

struct ReadLinesResult {
  int error = 0;
  std::vector<std::string> lines;
};

ReadLinesResult ReadLines(std::string_view path) {
  dos::ReadFileResult read = dos::ReadWholeFile(path, dos::DosFile::Kind::kRegularOnly);
  return {read.error, dos::SplitTextLines(read.bytes)};
}

// Splits a ProDoor description line: 255 starts a new line, ESC goes with the character after
// it, and only characters 32-127 are kept.
void SplitProDoorLine(std::string_view text, DescriptionEntry& entry) {
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (text[i] == kProDoorLineBreak) {
      AddOverflowLine(entry.lines, entry.count, current);
      current.clear();
    } else if (text[i] == kEscape) {
      // This skip plus the loop's own step drops the ESC and the byte after it.
      ++i;
    } else if (c >= 32 && c <= 127) {
      current += text[i];
    }
  }
  // The text after the last 255 is always added: an empty text gives one empty line, and "A", 255,
  // "B" gives two.
  AddOverflowLine(entry.lines, entry.count, current);
}

// Writes into a fixed-width line at a 1-based column, cut to width and to the line's end, so the
// line keeps its length; the column must lie within the line.
void Overwrite(std::string& line, std::size_t column, std::string_view text, std::size_t width) {
  text = text.substr(0, std::min(width, line.size() - (column - 1)));
  line.replace(column - 1, text.size(), text);
}

}  // namespace

bool NamesPicture(std::string_view name_line, std::string_view gif_name) {
  const std::string_view picture = dos::SplitPathText(gif_name).name;
  if (picture.empty()) return false;
  std::string_view word = dos::TrimLeading(name_line);
  word = word.substr(0, word.find(' '));
  return dos::EqualsIgnoringCase(dos::SplitPathText(word).name, picture);
}

DescriptionEntry ReadProDoorEntry(std::string_view path, std::string_view gif_name) {
  DescriptionEntry entry;
  ReadLinesResult read = ReadLines(path);
  entry.error = read.error;
  std::vector<std::string>& lines = read.lines;
  // Name lines sit at even indices, each followed by its description; with no match other_lines
  // stays unset and the caller leaves the file as it is.
  for (std::size_t name = 0; entry.error == 0 && name < lines.size(); name += 2) {
    if (!NamesPicture(lines[name], gif_name)) continue;
    // A last name line without its description line stands for an empty description.
    const bool has_text = name + 1 < lines.size();
    SplitProDoorLine(has_text ? std::string_view(lines[name + 1]) : std::string_view(), entry);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(name),
                lines.begin() + static_cast<std::ptrdiff_t>(name + (has_text ? 2 : 1)));
    entry.other_lines = std::move(lines);
    break;
  }
  return entry;
}

DescriptionEntry ReadPcbEntry(std::string_view path) {
  DescriptionEntry entry;
  ReadLinesResult read = ReadLines(path);
  entry.error = read.error;
  for (const std::string& line : read.lines) {
    // Read from column 33, the blank in front of the text: a text that starts a column early
    // loses nothing, and the blanks go anyway.
    constexpr std::size_t kFrom = descfiles::kUpdescPrefixLength - 1;
    // Every line counts, the first one too; a line ending before column 33 adds an empty line.
    const std::string_view text = line.size() > kFrom ? std::string_view(line).substr(kFrom) : "";
    AddOverflowLine(entry.lines, entry.count, dos::TrimLeading(text));
  }
  return entry;
}

DescriptionEntry ReadProDoor344Entry(std::string_view path, std::string_view gif_name,
                                     MessageSink& out) {
  out.ShowLocalLine("");
  DescriptionEntry entry;
  ReadLinesResult read = ReadLines(path);
  entry.error = read.error;
  if (entry.error != 0) return entry;
  std::vector<std::string>& lines = read.lines;
  const std::size_t scanned = lines.size();
  // The bound uses the count from before any erase; a name line needs a line after it to be an
  // entry.
  for (std::size_t i = 0; i + 1 < scanned && i < lines.size(); ++i) {
    if (!NamesPicture(lines[i], gif_name)) continue;
    const descfiles::DoorEntryBlock block = descfiles::DoorEntryAt(lines, i);
    for (std::size_t k = block.first; k < block.end; ++k) {
      AddOverflowLine(entry.lines, entry.count, descfiles::BarLineText(lines[k]));
    }
    // Only the empty line that closes the entry goes; a missing one takes no other line along.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                lines.begin() + static_cast<std::ptrdiff_t>(block.end + (block.closed ? 1 : 0)));
  }
  // Set even when nothing matched, so the caller rewrites any file it read without error.
  entry.other_lines = std::move(lines);
  return entry;
}

std::string ProDoorEntryText(std::string_view gif_name, const DescriptionEntry& entry, int count) {
  std::string text = std::string(gif_name) + "\r\n" + entry.lines[0];
  for (int i = 1; i < count; ++i) {
    text += kProDoorLineBreak;
    text += dos::Trim(entry.lines[static_cast<std::size_t>(i)]);
  }
  text += "\r\n";
  return text;
}

std::string PcbEntryText(std::string_view gif_name, const DescriptionEntry& entry, int count,
                         bool show, MessageSink& out) {
  // 78 blanks that each field overwrites at its fixed column; the text runs from column 34 to 78,
  // 45 characters.
  std::string first(78, ' ');
  Overwrite(first, 1, ShortName(gif_name), 13);
  // A size of 7 digits and more ("%" and the digits) runs into the blanks before the date.
  Overwrite(first, 16, FileSizeText(gif_name), 8);
  Overwrite(first, 24, DateText(dos::LocalNow()), 8);
  constexpr std::size_t kPrefix = descfiles::kUpdescPrefixLength;
  Overwrite(first, kPrefix + 1, entry.lines[0], first.size() - kPrefix);
  std::string text = std::string(dos::TrimTrailing(first)) + "\r\n";
  if (show) out.ShowLine(dos::BlankControlCharacters(first));
  if (count > 1) {
    // Runs to the first empty line rather than to count; count only decides whether any line
    // follows.
    for (std::size_t i = 1; i < entry.lines.size() && !entry.lines[i].empty(); ++i) {
      const std::string line = descfiles::UpdescMoreLine(descfiles::BarLine(entry.lines[i]));
      text += line + "\r\n";
      if (show) out.ShowLine(dos::BlankControlCharacters(line));
    }
  }
  return text;
}

std::string ProDoor344EntryText(std::string_view gif_name, const DescriptionEntry& entry, bool show,
                                MessageSink& out) {
  std::vector<std::string> texts;
  for (const std::string& line : entry.lines) {
    // Only the lines up to the first empty one go to DoorEntryLines.
    if (line.empty()) break;
    texts.push_back(line);
  }
  const std::vector<std::string> lines = descfiles::DoorEntryLines(gif_name, texts);
  if (show) {
    // The closing empty line is written, not shown.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      out.ShowLine(dos::BlankControlCharacters(lines[i]));
  }
  return dos::JoinTextLines(lines);
}

}  // namespace pixspec
