/*
 * Turns an archive type and an operation into an archiver program path and an argument string,
 * using a fixed table. Each row points at TesterConfig members through member pointers, so one
 * table serves any configuration. ArchiverCommand takes the first row that matches both keys, puts
 * the optional parameters member in front, and fills the row's template through FillIn. A pair
 * with no row aborts the run.
 */
#include "sift/run/archiver_commands.h"

#include <array>

#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"

namespace sift {

using archives::ArchiveKind;

namespace {

// One row of the table. The template's "{archive}" and "{operand}" are filled in one pass, so
// that nothing in a path or a member name is ever read as a placeholder.
struct CommandRow {
  ArchiveKind kind;
  ArchiveOperation operation;
  // These are pointers to members, read as config.*program only when a row is chosen.
  std::string TesterConfig::*program;
  std::string TesterConfig::*parameters;  // put in front of the template; null for none
  std::string_view arguments;
};

// There is no row for LZH with kReplaceComment, so that pair falls through to the abort.
constexpr std::array<CommandRow, 11> kCommands = {{
    {ArchiveKind::kZip, ArchiveOperation::kExtract, &TesterConfig::unzippath,
     &TesterConfig::unzipparms, " -o {archive} {operand}"},
    {ArchiveKind::kLzh, ArchiveOperation::kExtract, &TesterConfig::lhapath, nullptr,
     " e /m {archive} {operand}"},
    {ArchiveKind::kArj, ArchiveOperation::kExtract, &TesterConfig::arjpath, nullptr,
     " e -iy {archive} {operand}"},
    {ArchiveKind::kZip, ArchiveOperation::kAddFile, &TesterConfig::zippath, &TesterConfig::zipparms,
     " -a {archive} {operand}"},
    {ArchiveKind::kLzh, ArchiveOperation::kAddFile, &TesterConfig::lhapath, nullptr,
     " a {archive} {operand}"},
    {ArchiveKind::kArj, ArchiveOperation::kAddFile, &TesterConfig::arjpath, nullptr,
     " a -e {archive} {operand}"},
    {ArchiveKind::kZip, ArchiveOperation::kDeleteMember, &TesterConfig::zippath,
     &TesterConfig::zipparms, " -d {archive} {operand}"},
    {ArchiveKind::kLzh, ArchiveOperation::kDeleteMember, &TesterConfig::lhapath, nullptr,
     " d -m {archive} {operand}"},
    {ArchiveKind::kArj, ArchiveOperation::kDeleteMember, &TesterConfig::arjpath, nullptr,
     " d {archive} {operand}"},
    {ArchiveKind::kZip, ArchiveOperation::kReplaceComment, &TesterConfig::recompath, nullptr,
     " -s {operand} {archive}"},
    {ArchiveKind::kArj, ArchiveOperation::kReplaceComment, &TesterConfig::arjpath, nullptr,
     " c {archive} -z{operand}"},
}};

constexpr std::string_view kArchiveMark = "{archive}";
constexpr std::string_view kOperandMark = "{operand}";

// Copies text up to each '{'. Only the two exact marks are replaced, and any other '{' is copied
// as a single character, so "{x}" stays as it is. Inserted values are appended and never scanned
// again, so an archive named "{operand}.zip" is not expanded a second time.
std::string FillIn(std::string_view text, std::string_view archive, std::string_view operand) {
  std::string out;
  while (!text.empty()) {
    const std::size_t mark = text.find('{');
    out.append(text.substr(0, mark));
    // When no '{' is left, substr(0, npos) has already copied the rest of the text, so the loop
    // ends.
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

ArchiverCall ArchiverCommand(const TesterConfig& config, ArchiveKind kind,
                             ArchiveOperation operation, std::string_view archive,
                             std::string_view operand) {
  for (const CommandRow& row : kCommands) {
    if (row.kind != kind || row.operation != operation) continue;
    // The parameters are joined to the template with nothing between them; the template's leading
    // blank separates them. For example, unzipparms "-qq" with archive A.ZIP and operand C:\W
    // gives "-qq -o A.ZIP C:\W".
    std::string arguments = row.parameters != nullptr ? config.*row.parameters : std::string();
    arguments += FillIn(row.arguments, archive, operand);
    return ArchiverCall{config.*row.program, std::move(arguments)};
  }
  // Reached only when no row matches both the kind and the operation.
  AbortRun(kIllegalFunctionCall);  // a command the table does not have: a slip of the program
}

}  // namespace sift
