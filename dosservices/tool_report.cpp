/*
 * Carries the side channel between sift and its tools. ToolFaultMeaning gives a text for an exit
 * code, WriteToolReport appends one "kind: text" line to the file named in SIFT_TOOL_REPORT, and
 * ParseToolReport sorts the lines it reads back by kind. Writer and parser share the ": "
 * separator and the kind names fault, virus, duplicate and note; the parser drops any other kind.
 */
#include "dosservices/tool_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "dosservices/control_characters.h"
#include "dosservices/write_all.h"

namespace dos {

std::string_view ToolFaultMeaning(int code) {
  if (code < 0) return "the program could not be started";
  // The range 220-251 is tested before the switch, so every DOS error added to kFaultCannotStart
  // gets this text. 255 lies outside the range and reaches kFaultKilled.
  if (code >= kFaultCannotStart && code < kFaultCannotStart + 32) {
    return "the runner could not start the program";
  }
  switch (code) {
    case kFaultUsage:
      return "the command line does not fit the tool";
    case kFaultNotFound:
      return "no archive or file matches the name given";
    case kFaultFileError:
      return "staging, copying or moving files failed";
    case kFaultToolMissing:
      return "the real tool could not be started";
    case kFaultTimeLimit:
      return "the real tool ran past its time limit";
    case kFaultDiskFull:
      return "the disk is full";
    case kFaultNoDatabase:
      return "the scanner has no virus database";
    case kFaultScannerError:
      return "the scanner reported an error";
    case kFaultOutOfMemory:
      return "out of memory";
    case kFaultInterrupted:
      return "the real tool was interrupted";
    case kFaultKilled:
      return "the tool was killed or crashed";
    default:
      break;
  }
  // Fault codes without a text of their own, such as 202, 211-219 or 252-254, get a general text;
  // codes outside 200-255 get an empty one.
  return IsToolFault(code) ? "the tool could not do its job" : "";
}

void WriteToolReport(std::string_view kind, std::string_view text) {
  const char* path = std::getenv(std::string(kToolReportVariable).c_str());
  if (path == nullptr || *path == '\0') return;
  std::string line(kind);
  line += ": ";
  line += BlankControlCharacters(text);
  line += '\n';
  // There is no O_CREAT, so the file must already exist or nothing is written. O_NOFOLLOW refuses
  // a symbolic link at the path.
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  // One write of one line: O_APPEND keeps lines of several writers whole.
  WriteAll(fd, line);
  ::close(fd);
}

ToolReport ParseToolReport(std::string_view bytes) {
  ToolReport report;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // When no newline is left, the rest is the last line and the loop ends.
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    // A CR before the LF is dropped, so a report written with CR LF parses the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Only the first ": " splits kind from text, so the text itself may hold ": ", as a fault line
    // naming its tool does.
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) continue;
    const std::string_view kind = line.substr(0, colon);
    std::string text(line.substr(colon + 2));
    // A line with nothing after the separator is skipped, like one without a separator.
    if (text.empty()) continue;
    if (kind == "fault") {
      report.faults.push_back(std::move(text));
    } else if (kind == "virus") {
      report.viruses.push_back(std::move(text));
    } else if (kind == "duplicate") {
      report.duplicates.push_back(std::move(text));
    } else if (kind == "note") {
      report.notes.push_back(std::move(text));
    }
  }
  return report;
}

}  // namespace dos
