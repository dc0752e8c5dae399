// The command lines sift gives the archivers, in one table by archive type and operation: the
// program a configuration key names and its arguments, with the archive and the operand put in
// as they are (the operand is the target directory, the file added, the member deleted, or the
// comment file).
//
//   type  operation        program      arguments
//   ZIP   kExtract         unzippath=   unzipparms= " -o " archive " " operand
//   LZH   kExtract         lhapath=     " e /m " archive " " operand
//   ARJ   kExtract         arjpath=     " e -iy " archive " " operand
//   ZIP   kAddFile         zippath=     zipparms= " -a " archive " " operand
//   LZH   kAddFile         lhapath=     " a " archive " " operand
//   ARJ   kAddFile         arjpath=     " a -e " archive " " operand
//   ZIP   kDeleteMember    zippath=     zipparms= " -d " archive " " operand
//   LZH   kDeleteMember    lhapath=     " d -m " archive " " operand
//   ARJ   kDeleteMember    arjpath=     " d " archive " " operand
//   ZIP   kReplaceComment  recompath=   " -s " operand " " archive
//   ARJ   kReplaceComment  arjpath=     " c " archive " -z" operand
//
// The parameter keys are put in front as they are, so most argument texts begin with a blank
// (RunTool joins them to the program plainly). An LZH archive has no comment, and a file that
// is no archive no command: asking for one is a slip of the program that ends the run in the
// error report (runtime error 5).
#pragma once

#include <string>
#include <string_view>

#include "archives/archive_kind.h"
#include "sift/config/tester_config.h"

namespace sift {

enum class ArchiveOperation { kExtract, kAddFile, kDeleteMember, kReplaceComment };

struct ArchiverCall {
  std::string path;  // the program, as its key gives it
  std::string arguments;
};

// ArchiverCommand: the command line of the table for the type and operation.
ArchiverCall ArchiverCommand(const TesterConfig& config, archives::ArchiveKind kind,
                             ArchiveOperation operation, std::string_view archive,
                             std::string_view operand);

}  // namespace sift
