/*
 * Rebuilds the upload's description file as new line lists. For UPDESC, the old first line keeps
 * its fixed prefix and takes the new first description line. For $DOOR.NAM, the upload's entry is
 * located and its old bar lines are replaced through DoorEntryLines. Every other line is copied
 * unchanged. The date line is added in a second pass after the description lines. Entries without
 * their closing empty line end the run.
 */
#include "sift/boardfiles/description_rewrite.h"

#include "descfiles/bar_line.h"
#include "descfiles/door_list.h"
#include "descfiles/updesc_lines.h"
#include "dosservices/parsefsp.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/text/text_lines.h"

namespace boardfiles {

namespace {

// Each description line is cut to 46 characters before it is written.
constexpr std::size_t kLineWidth = 46;

std::string Cut(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

std::string FirstLine(const std::vector<std::string>& description, bool slash) {
  // Index 1 is the first line, so an empty description reads past the end.
  std::string first = sift::LineAt(description, 1);
  // The "/" goes in before the cut, so it counts toward the 46 characters and pushes the last one
  // off a full-width line.
  if (slash) first.insert(first.begin(), '/');
  return Cut(first, kLineWidth);
}

// ClosedEntryAt: the entry after the name line; one without its closing empty line would have
// the reading run past the end of the list, runtime error 62.
descfiles::DoorEntryBlock ClosedEntryAt(const std::vector<std::string>& lines,
                                        std::size_t name_line) {
  const descfiles::DoorEntryBlock block = descfiles::DoorEntryAt(lines, name_line);
  if (!block.closed) sift::AbortRun(sift::kInputPastEnd);
  return block;
}

// From: the position of line index `from`.
std::vector<std::string>::const_iterator From(const std::vector<std::string>& lines,
                                              std::size_t from) {
  return lines.begin() + static_cast<std::ptrdiff_t>(from);
}

}  // namespace

std::vector<std::string> UpdescWithDescription(const std::vector<std::string>& old_lines,
                                               const std::vector<std::string>& description) {
  const std::string& old_first = sift::LineAt(old_lines, 1);
  // The slash test looks at the character just after the kept prefix, where the old description
  // began. A first line no longer than the prefix has no slash.
  const bool slash =
      old_first.size() > kUpdescPrefixLength && old_first[kUpdescPrefixLength] == '/';
  std::vector<std::string> lines;
  lines.push_back(Cut(old_first, kUpdescPrefixLength) + FirstLine(description, slash));
  // The loop starts at 1 because the first description line is already joined to the prefix line.
  for (std::size_t i = 1; i < description.size(); ++i) {
    lines.push_back(descfiles::UpdescMoreLine(descfiles::BarLine(Cut(description[i], kLineWidth))));
  }
  return lines;
}

std::optional<std::vector<std::string>> DoorNamWithDescription(
    const std::vector<std::string>& lines, std::string_view upload_argument,
    std::string_view upload_name, const std::vector<std::string>& description) {
  std::vector<std::string> out;
  std::size_t next = 0;
  bool found = false;
  // Lines before the entry are copied. The entry line itself is left out because DoorEntryLines
  // writes it anew from the upload argument.
  while (!found && next < lines.size()) {
    const std::string& line = lines[next++];
    if (line.find(upload_argument) != std::string::npos &&
        dos::PARSEFSP(line).name == upload_name) {
      found = true;
    } else {
      out.push_back(line);
    }
  }
  if (!found) return std::nullopt;
  // next has already moved past the entry line, so next - 1 is its index.
  const descfiles::DoorEntryBlock old_entry = ClosedEntryAt(lines, next - 1);
  // A caller's description that began with "/" keeps it in front of the new one.
  const bool slash = old_entry.first < old_entry.end &&
                     descfiles::BarLineText(lines[old_entry.first]).starts_with('/');
  std::vector<std::string> texts;
  texts.reserve(description.size());
  texts.push_back(FirstLine(description, slash));
  for (std::size_t i = 1; i < description.size(); ++i) {
    texts.push_back(Cut(description[i], kLineWidth));
  }
  const std::vector<std::string> entry = descfiles::DoorEntryLines(upload_argument, texts);
  out.insert(out.end(), entry.begin(), entry.end());
  // Skipping old_entry.end drops the old closing empty line, since the rebuilt entry brings its
  // own.
  out.insert(out.end(), From(lines, old_entry.end + 1), lines.end());
  return out;
}

std::string DateLineText(std::string_view newest, std::string_view oldest, int member_count,
                         bool with_count) {
  std::string text;
  // With the count, 3 members give "| 3 files - New:<newest>  Old:<oldest>".
  if (with_count) text += std::to_string(member_count) + " files - ";
  text += "New:";
  text += newest;
  text += "  Old:";
  text += oldest;
  return descfiles::BarLine(text);
}

std::string UpdescDateLine(std::string_view date_text) {
  return descfiles::UpdescMoreLine(date_text);
}

std::optional<std::vector<std::string>> DoorNamWithDateLine(const std::vector<std::string>& lines,
                                                            std::string_view upload_argument,
                                                            std::string_view upload_name,
                                                            std::string_view date_text) {
  std::vector<std::string> out;
  std::size_t next = 0;
  bool found = false;
  while (!found && next < lines.size()) {
    const std::string& line = lines[next++];
    out.push_back(line);
    // Here the entry line must equal the upload argument exactly, not just contain it. The entry
    // line is copied as it is.
    found = line == upload_argument && dos::PARSEFSP(line).name == upload_name;
  }
  if (!found) return std::nullopt;
  const descfiles::DoorEntryBlock entry = ClosedEntryAt(lines, next - 1);
  // The old bar lines stay, the date text follows them, and a fresh empty line closes the entry.
  // Starting at entry.end + 1 then skips the old closing line so it is not written twice.
  out.insert(out.end(), From(lines, entry.first), From(lines, entry.end));
  out.emplace_back(date_text);
  out.emplace_back();
  out.insert(out.end(), From(lines, entry.end + 1), lines.end());
  return out;
}

}  // namespace boardfiles
