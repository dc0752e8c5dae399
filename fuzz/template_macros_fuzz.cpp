// libFuzzer target for the sysop's message templates: the macro codes expanded in any line with
// any values, the template posted into a message base as a failure branch posts it, and the
// older codes converted by upmacro.
//
// Input: the template, then (after a part marker, input_parts.h) the values, one line each in
// the order of MacroValues (a non-empty found_diz line means "found").
//
// Checks: a line without "@" is left alone; an evidence code gives its value as it is, codes in
// it included; what a template posts is its expanded lines with their line ends, read back from
// a clean base as the same text; upmacro keeps the lines and their number and changes nothing
// where no "@" is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/text_lines.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "fuzz/scratch_drive.h"
#include "msgbase/base_check.h"
#include "msgbase/create_base.h"
#include "msgbase/message_text.h"
#include "sift/messages/post_template_message.h"
#include "sift/messages/run_macros.h"
#include "sift/run/upload_run.h"
#include "sift/text/macros.h"
#include "sift/text/text_lines.h"
#include "tools/upmacro.h"

namespace {

using fuzz_support::Require;

sift::MacroValues ValuesFrom(const std::vector<std::string>& lines) {
  sift::MacroValues values;
  std::string* const fields[] = {
      &values.file_name,      &values.type,        &values.date,
      &values.time,           &values.bbs_name,    &values.user_name,
      &values.member_count,   &values.newest_date, &values.trashcan_entry,
      &values.oldest_date,    &values.pass_fail,   &values.failed_test,
      &values.version,        &values.date_limit,  nullptr,
      &values.node,           &values.conference,  &values.virus_names,
      &values.duplicate_file, &values.held_cause,
  };
  for (std::size_t i = 0; i < lines.size() && i < std::size(fields); ++i) {
    if (fields[i] == nullptr) {
      values.found_diz = !lines[i].empty();
    } else {
      *fields[i] = lines[i];
    }
  }
  return values;
}

void CheckExpansion(const std::vector<std::string>& lines, const sift::MacroValues& values) {
  for (const std::string& line : lines) {
    const std::string expanded = sift::ExpandMacros(line, values);
    Require(line.find('@') != std::string::npos || expanded == line,
            "a line without \"@\" is left alone");
  }
  // The evidence comes from outside: nothing in it is ever taken for a code.
  const auto or_else = [](const std::string& value, std::string_view fallback) {
    return value.empty() ? std::string(fallback) : value;
  };
  Require(sift::ExpandMacros("@SVIRUSNAME@", values) == or_else(values.virus_names, "not named") &&
              sift::ExpandMacros("@SDUPEFILE@", values) ==
                  or_else(values.duplicate_file, "not named") &&
              sift::ExpandMacros("@SHELDCAUSE@", values) == or_else(values.held_cause, "not held"),
          "an evidence code gives its value as it is");
}

// The text a reader of the base gets for a message text: line ends (CR, and a stored 227) as
// "\n", line feeds dropped, the blanks at the end gone.
std::string AsRead(std::string_view text) {
  std::string read;
  for (const char c : text) {
    if (c == '\n') continue;
    read.push_back(c == '\r' || c == msgbase::kLineEndByte ? '\n' : c);
  }
  read.erase(read.find_last_not_of(' ') + 1);
  return read;
}

// A posting as a failure branch makes it, into the empty base of conference 0.
void CheckPosting(std::string_view template_bytes, const std::vector<std::string>& lines,
                  const sift::MacroValues& values) {
  const fuzz_support::ScratchDrive& drive = fuzz_support::ScratchDrive::Get();
  drive.Clear();
  std::string dat;
  for (int line = 1; line <= 31; ++line) dat += line == 31 ? "C:\\PCB\\CNAMES\r\n" : "\r\n";
  drive.Write("PCB/PCBOARD.DAT", dat);
  drive.Write("PCB/CNAMES", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nC:\\MSGS\\MAIN\r\n");
  drive.Write("SIFT/MSG/FUZZ.MSG", template_bytes);
  drive.MakeDirectory("MSGS");
  Require(msgbase::CreateBase("C:\\MSGS\\MAIN").ok(), "the empty base is made");

  sift::UploadRun run{[](std::string_view) {}};
  run.places.bbs_dir = "C:\\PCB\\";
  run.config.msgdir = "C:\\SIFT\\MSG\\";
  run.config.sendusermsg = "Y";
  run.config.bbsname = values.bbs_name;
  run.caller.user_name = "FUZZ CALLER              ";
  run.caller.pcboard_sys = std::string(144, '\0');
  run.upload.name = values.file_name;
  run.outcome.pass_fail = values.pass_fail;
  run.outcome.failed_test = values.failed_test;
  run.outcome.trashcan_entry = values.trashcan_entry;
  run.outcome.duplicate_match = values.duplicate_file;
  if (!values.virus_names.empty()) run.outcome.virus_names.push_back(values.virus_names);

  const sift::MacroValues before = sift::RunMacroValues(run);
  sift::PostTemplateMessage(run, "FUZZ.MSG");
  const sift::MacroValues after = sift::RunMacroValues(run);
  Require(!drive.Exists("Temp.$$$"), "the posting's working file is gone");

  std::vector<msgbase::StoredMessage> posted;
  const msgbase::CheckReport report = msgbase::CheckBase(
      "C:\\MSGS\\MAIN", [&](const msgbase::StoredMessage& message) { posted.push_back(message); });
  Require(report.clean() && posted.size() == 1, "the posting leaves a clean base of one message");
  Require(posted[0].header.to == run.caller.user_name, "the message goes to the caller");

  // Unless the clock moved on while it posted, the text is the expanded template.
  if (before.date != after.date || before.time != after.time) return;
  std::string text;
  for (const std::string& line : lines) text += sift::DosTextLine(sift::ExpandMacros(line, after));
  const std::string records = msgbase::TextToRecords(text);
  const std::size_t kept =
      std::min(records.size(), msgbase::kMaxTextRecords * msgbase::kRecordSize);
  Require(posted[0].text_records == records.substr(0, kept),
          "the message is the expanded template, cut to 254 records");
  Require(records.size() != kept || msgbase::RecordsToText(records) == AsRead(text),
          "the stored text reads back as the template's text");
}

void CheckUpmacro(std::string_view template_bytes, const std::vector<std::string>& lines) {
  const std::string converted = tools::UpgradeTemplateText(template_bytes);
  const std::vector<std::string> converted_lines = dos::SplitTextLines(converted);
  Require(
      converted_lines.size() == lines.size() && converted == dos::JoinTextLines(converted_lines),
      "upmacro keeps the lines, each ended by CR LF");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Require(lines[i].find('@') != std::string::npos || converted_lines[i] == lines[i],
            "upmacro leaves a line without \"@\" alone");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      fuzz_support::InputParts(fuzz_support::AsBytes(data, size), 2);
  const std::string_view template_bytes = parts[0];
  const std::vector<std::string> lines = dos::SplitTextLines(template_bytes);
  const sift::MacroValues values = ValuesFrom(dos::SplitTextLines(fuzz_support::PartOr(parts, 1)));

  CheckExpansion(lines, values);
  CheckPosting(template_bytes, lines, values);
  CheckUpmacro(template_bytes, lines);
  return 0;
}
