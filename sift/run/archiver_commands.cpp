#include "sift/run/archiver_commands.h"

#include <array>

#include "sift/run/upload_run.h"

namespace sift {

namespace {

// One row of the table. The template's "{archive}" and "{operand}" are filled in one pass, so
// that nothing in a path or a member name is ever read as a placeholder.
struct CommandRow {
  Archiver archiver;
  ArchiveOperation operation;
  std::string TesterConfig::*program;
  std::string TesterConfig::*parameters;  // put in front of the template; null for none
  std::string_view arguments;
};

constexpr std::array<CommandRow, 11> kCommands = {{
    {Archiver::kZip, ArchiveOperation::kExtract, &TesterConfig::unzippath,
     &TesterConfig::unzipparms, " -o {archive} {operand}"},
    {Archiver::kLzh, ArchiveOperation::kExtract, &TesterConfig::lhapath, nullptr,
     " e /m {archive} {operand}"},
    {Archiver::kArj, ArchiveOperation::kExtract, &TesterConfig::arjpath, nullptr,
     " e -iy {archive} {operand}"},
    {Archiver::kZip, ArchiveOperation::kAddFile, &TesterConfig::zippath, &TesterConfig::zipparms,
     " -a {archive} {operand}"},
    {Archiver::kLzh, ArchiveOperation::kAddFile, &TesterConfig::lhapath, nullptr,
     " a {archive} {operand}"},
    {Archiver::kArj, ArchiveOperation::kAddFile, &TesterConfig::arjpath, nullptr,
     " a -e {archive} {operand}"},
    {Archiver::kZip, ArchiveOperation::kDeleteMember, &TesterConfig::zippath,
     &TesterConfig::zipparms, " -d {archive} {operand}"},
    {Archiver::kLzh, ArchiveOperation::kDeleteMember, &TesterConfig::lhapath, nullptr,
     " d -m {archive} {operand}"},
    {Archiver::kArj, ArchiveOperation::kDeleteMember, &TesterConfig::arjpath, nullptr,
     " d {archive} {operand}"},
    {Archiver::kZip, ArchiveOperation::kReplaceComment, &TesterConfig::recompath, nullptr,
     " -s {operand} {archive}"},
    {Archiver::kArj, ArchiveOperation::kReplaceComment, &TesterConfig::arjpath, nullptr,
     " c {archive} -z{operand}"},
}};

constexpr std::string_view kArchiveMark = "{archive}";
constexpr std::string_view kOperandMark = "{operand}";

std::string FillIn(std::string_view text, std::string_view archive, std::string_view operand) {
  std::string out;
  while (!text.empty()) {
    const std::size_t mark = text.find('{');
    out.append(text.substr(0, mark));
    if (mark == std::string_view::npos) break;
    text.remove_prefix(mark);
    if (text.starts_with(kArchiveMark)) {
      out.append(archive);
      text.remove_prefix(kArchiveMark.size());
    } else if (text.starts_with(kOperandMark)) {
      out.append(operand);
      text.remove_prefix(kOperandMark.size());
    } else {
      out.push_back(text.front());
      text.remove_prefix(1);
    }
  }
  return out;
}

}  // namespace

std::optional<ArchiverCall> ArchiverCommand(const TesterConfig& config, Archiver archiver,
                                            ArchiveOperation operation, std::string_view archive,
                                            std::string_view operand) {
  for (const CommandRow& row : kCommands) {
    if (row.archiver != archiver || row.operation != operation) continue;
    std::string arguments = row.parameters != nullptr ? config.*row.parameters : std::string();
    arguments += FillIn(row.arguments, archive, operand);
    return ArchiverCall{config.*row.program, std::move(arguments)};
  }
  return std::nullopt;
}

Archiver UploadArchiver(const TestOutcome& outcome) {
  if (outcome.zip) return Archiver::kZip;
  if (outcome.lzh) return Archiver::kLzh;
  return Archiver::kArj;
}

}  // namespace sift
