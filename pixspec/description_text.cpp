#include "pixspec/description_text.h"

#include <algorithm>

#include "dosservices/trim.h"
#include "pixspec/text_format.h"

namespace pixspec {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A tail in front of the next line: "tail" + " " + line.
void PushInFront(std::string& next, std::string_view tail) {
  next = std::string(tail) + " " + next;
}

}  // namespace

std::string WrapTail(std::string& line, std::size_t width) {
  if (line.size() <= width) return {};
  // The cut is the last blank among the first width characters: with width 10, "Sunset over the
  // bay" keeps "Sunset" and returns "over the bay"; width 0 makes the whole line the tail.
  std::size_t cut = width == 0 ? std::string::npos : line.rfind(' ', width - 1);
  std::string tail;
  if (cut == std::string::npos) {
    tail = std::string(dos::Trim(std::string_view(line).substr(width)));
    line = std::string(dos::Trim(std::string_view(line).substr(0, width)));
  } else {
    tail = std::string(dos::Trim(std::string_view(line).substr(cut)));
    line = std::string(dos::Trim(std::string_view(line).substr(0, cut + 1)));
  }
  return tail;
}

std::string RemoveResolutionWords(std::string line) {
  // Positions below are 0-based; the rule "p > 1 and p < length" (1-based) reads
  // "p > 0 and p < length - 1" here.
  std::size_t p = line.find_first_of("xX");
  while (p != std::string::npos && p > 0 && p + 1 < line.size()) {
    if (IsDigit(line[p - 1]) && IsDigit(line[p + 1])) {
      // The word takes the blank in front of it, so erasing it leaves single spacing; every copy
      // of it goes, and the search resumes at p + 1 in the shorter line.
      std::size_t space_before = line.rfind(' ', p);
      std::size_t begin = space_before == std::string::npos ? 0 : space_before;
      std::size_t end = line.find(' ', p);
      if (end == std::string::npos) end = line.size();
      const std::string word = line.substr(begin, end - begin);
      std::string rest = " " + line;
      for (std::size_t at; (at = rest.find(word)) != std::string::npos;)
        rest.erase(at, word.size());
      line = std::string(dos::TrimLeading(rest));
    }
    p = line.find_first_of("xX", p + 1);
  }
  return line;
}

void InsertResolution(DescriptionLines& lines, std::string_view resolution,
                      ResolutionPosition position, bool& make_private) {
  std::string& first = lines[0];
  if (first.starts_with('/')) make_private = true;
  // All leading slashes go; a line of only slashes becomes empty.
  first.erase(0, std::min(first.find_first_not_of('/'), first.size()));
  for (std::string& line : lines) line = RemoveResolutionWords(line);

  const std::string res(resolution);
  if (position == ResolutionPosition::kFirstWord) {
    first = res + " " + first;
  } else if (position == ResolutionPosition::kEndOfFirstLine) {
    const std::size_t column = kWrapColumns + 1 - res.size();  // 1-based column of res
    if (first.size() > column) PushInFront(lines[1], WrapTail(first, column));
    // Column `column` belongs to the resolution: a line that still reaches it gives up its
    // last word instead of its last character.
    if (!res.empty() && first.size() >= column && column > 1)
      PushInFront(lines[1], WrapTail(first, column - 1));
    // Padding makes the line reach column 45, so the replace puts the resolution's last character
    // there; the trailing blanks are trimmed below.
    if (first.size() < kWrapColumns + 2) first.resize(kWrapColumns + 2, ' ');
    first.replace(column - 1, res.size(), res);
  } else if (position == ResolutionPosition::kEndOfLastLine) {
    for (int i = 0; i + 1 < kDescriptionLineCount; ++i) {
      if (lines[static_cast<std::size_t>(i) + 1].empty()) {
        lines[static_cast<std::size_t>(i)] += " " + res;
        break;
      }
    }
  }

  if (make_private) first = "/" + first;

  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].size() > kWrapColumns)
      PushInFront(lines[i + 1], WrapTail(lines[i], kWrapColumns + 1));
    lines[i] = std::string(dos::Trim(lines[i]));
  }

  if (position == ResolutionPosition::kLastLineAlone) {
    for (std::string& line : lines) {
      if (line.empty()) {
        line = res;
        break;
      }
    }
  }
}

void AddOverflowLine(DescriptionLines& lines, int& count, std::string_view text) {
  if (count < kDescriptionLineCount) {
    lines[static_cast<std::size_t>(count++)] = std::string(text);
  } else {
    lines.back() += " " + std::string(text);
  }
}

}  // namespace pixspec
