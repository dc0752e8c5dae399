#include "sift/boardfiles/description_rewrite.h"

#include "dosservices/parsefsp.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/text/text_lines.h"

namespace boardfiles {

namespace {

constexpr std::size_t kLineWidth = 46;

std::string Cut(std::string_view text, std::size_t width) {
  return std::string(text.substr(0, width));
}

std::string FirstLine(const std::vector<std::string>& description, bool slash) {
  std::string first = sift::LineAt(description, 1);
  if (slash) first.insert(first.begin(), '/');
  return Cut(first, kLineWidth);
}

// NextLine: the line at `next`, moving past it; past the end is runtime error 62.
const std::string& NextLine(const std::vector<std::string>& lines, std::size_t& next) {
  if (next >= lines.size()) sift::AbortRun(sift::kInputPastEnd);
  return lines[next++];
}

}  // namespace

std::vector<std::string> UpdescWithDescription(const std::vector<std::string>& old_lines,
                                               const std::vector<std::string>& description) {
  const std::string& old_first = sift::LineAt(old_lines, 1);
  const bool slash =
      old_first.size() > kUpdescPrefixLength && old_first[kUpdescPrefixLength] == '/';
  std::vector<std::string> lines;
  lines.push_back(Cut(old_first, kUpdescPrefixLength) + FirstLine(description, slash));
  for (std::size_t i = 1; i < description.size(); ++i) {
    lines.push_back(std::string(kUpdescIndent, ' ') + "| " + Cut(description[i], kLineWidth));
  }
  return lines;
}

std::optional<std::vector<std::string>> DoorNamWithDescription(
    const std::vector<std::string>& lines, std::string_view upload_argument,
    std::string_view upload_name, const std::vector<std::string>& description) {
  std::vector<std::string> out;
  std::size_t next = 0;
  bool found = false;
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
  const std::string& first_old = NextLine(lines, next);
  const bool slash = first_old.size() >= 3 && first_old[2] == '/';
  if (!first_old.empty()) {
    while (!NextLine(lines, next).empty()) {
    }
  }
  out.emplace_back(upload_argument);
  out.push_back("| " + FirstLine(description, slash));
  for (std::size_t i = 1; i < description.size(); ++i) {
    out.push_back("| " + Cut(description[i], kLineWidth));
  }
  out.emplace_back();
  out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end());
  return out;
}

std::string DateLineText(std::string_view newest, std::string_view oldest, int member_count,
                         bool with_count) {
  std::string text = "| ";
  if (with_count) text += std::to_string(member_count) + " files - ";
  text += "New:";
  text += newest;
  text += "  Old:";
  text += oldest;
  return text;
}

std::string UpdescDateLine(std::string_view date_text) {
  return std::string(kUpdescIndent, ' ') + std::string(date_text);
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
    found = line == upload_argument && dos::PARSEFSP(line).name == upload_name;
  }
  if (!found) return std::nullopt;
  for (;;) {
    const std::string& line = NextLine(lines, next);
    if (line.empty()) break;
    out.push_back(line);
  }
  out.emplace_back(date_text);
  out.emplace_back();
  out.insert(out.end(), lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end());
  return out;
}

}  // namespace boardfiles
