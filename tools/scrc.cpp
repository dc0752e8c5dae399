#include "tools/scrc.h"

#include <vector>

#include "dosservices/console.h"
#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/parsdlim.h"
#include "dosservices/strlib.h"
#include "tools/crc32list.h"

namespace tools {

namespace {

constexpr std::string_view kLightCyanOnBlack = "\x1b[0;1;36;40m";
// The terminal is given back in its normal colours: a Linux shell does not reset them itself.
constexpr std::string_view kNormalColours = "\x1b[0m";
constexpr std::string_view kBeep = "\a";

constexpr std::string_view kUsage =
    "SCRC.EXE\n"
    "\n"
    "Places file CRC-32 values and file names into a\n"
    "user defined text file.  Supports Sifter Plus.\n"
    "\n"
    "Syntax:\n"
    "\n"
    "SCRC [d:\\path\\]crc.ads [d:\\path\\]filename.ext\n"
    "\n"
    "Where crc.ads is the text file to contain CRC-32\n"
    "values, and filename.ext is the file to test.\n"
    "\n"
    "Paths are optional if you are in the directory\n"
    "containing the text file (crc.ads) or the\n"
    "file for which you are obtaining the CRC-32\n"
    "\n";

// Writes the closing colour reset and hands back the exit code, so every exit looks alike.
int Finish(const ScrcConsole& console, int exit_code) {
  console.write(kNormalColours);
  return exit_code;
}

}  // namespace

ScrcConsole HostScrcConsole() {
  return {[](std::string_view text) { dos::ConsoleWrite(text); },
          [] { return dos::ReadConsoleLine(); }};
}

std::string_view ScrcUsageText() {
  return kUsage;
}

int RunScrc(std::string_view command_tail, const ScrcConsole& console) {
  console.write(kLightCyanOnBlack);
  const std::string tail = dos::UpperCase(command_tail);
  if (tail.empty() || tail == "?") {
    console.write(kUsage);
    return Finish(console, 0);
  }
  const std::vector<std::string> words = dos::PARSDLIM(tail, " ", 3);
  if (words.size() < 2) {
    console.write(kUsage);
    return Finish(console, 0);
  }
  const std::string& list_word = words[0];
  const std::string& file_word = words[1];

  if (!dos::FileExists(file_word)) {
    console.write("\n" + file_word + " not found to test...\n\n");
    console.write(kUsage);
    return Finish(console, 0);
  }

  if (!dos::FileExists(list_word)) {
    console.write(std::string(kBeep) + "\n" + list_word + " CRC text file not found\n");
    console.write("Shall I create it for you? ");
    const std::string answer = console.read_line().value_or("");
    if (dos::UpperCase(answer) == "N") {
      console.write(kUsage);
      return Finish(console, 0);
    }
  }

  // The list is opened (and so created) before the CRC is known, as the sysop just agreed to.
  auto [open_error, list] =
      dos::DosFile::Open(list_word, dos::DosFile::Mode::kAppend, dos::DosFile::Kind::kRegularOnly);
  if (open_error != 0) {
    console.write("\n" + list_word + " cannot be opened for appending\n\n");
    return Finish(console, 1);
  }

  const FileCrcValue value = CRC32(file_word);
  if (value.status == FileCrcStatus::kEmpty) {
    console.write("\n" + file_word + " is empty: nothing appended to " + list_word + "\n\n");
    return Finish(console, 0);
  }
  if (value.status == FileCrcStatus::kUnreadable) {
    console.write("\n" + file_word + " cannot be read: nothing appended to " + list_word + "\n\n");
    return Finish(console, 0);
  }

  const std::string line = CrcListLine(value.crc, file_word);
  // All of the line or none of it: half a line would glue itself to the next one appended.
  if (list.LockExclusive() != 0 || list.AppendWhole(line + "\r\n") != 0 || list.Close() != 0) {
    console.write("\n" + list_word + " cannot be written\n\n");
    return Finish(console, 1);
  }
  console.write("\n" + line + " appended to " + list_word + "\n\n");
  return Finish(console, 0);
}

}  // namespace tools
