// dos-arj: the ARJ archiver.
//
//   dos-arj e -iy ARCHIVE-or-WILDCARD [TARGET\]   extract every matching archive without paths;
//                                                 a taken name gets a distinct one
//   dos-arj d ARCHIVE MEMBER...                   delete the matching members
//   dos-arj a -e ARCHIVE FILE...                  add the files without their paths
//   dos-arj c ARCHIVE -zCOMMENTFILE               replace the archive comment
//
// Member names are matched as DOS wildcards, ASCII case ignored, against the name without its
// path. Members are deleted by the adapter itself, never by arj, which would read a member name
// as its options. The real tool never prompts (-y). Exit code: 0 done, arj's own code when it
// judges the archive (3 = CRC error, 2 = fatal error such as a truncated archive, 4 = a secured
// archive cannot be changed; tool_codes.h), kExitDamaged, else a fault code of exit_codes.h.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "adapters/command_line.h"
#include "adapters/exit_codes.h"
#include "adapters/extraction.h"
#include "adapters/in_place.h"
#include "adapters/member_match.h"
#include "adapters/run_adapter.h"
#include "adapters/tool_run.h"
#include "adapters/whole_file.h"
#include "archives/arj_headers.h"
#include "archives/member_deletion.h"
#include "dosservices/process.h"
#include "dosservices/strlib.h"

namespace {

namespace fs = std::filesystem;

constexpr int kArjSecurityError = 4;  // arj's own code for a change to a secured archive
constexpr const char* kCommentCopy = "COMMENT.TXT";

constexpr adapters::Adapter kAdapter = {
    .program = "dos-arj",
    .usage =
        "usage: dos-arj e -iy ARCHIVE [TARGET\\] | d ARCHIVE MEMBER... | a -e ARCHIVE "
        "FILE... | c ARCHIVE -zCOMMENTFILE\n",
    .help =
        "e extracts every matching ARJ archive without paths; d deletes the matching "
        "members; a adds\nfiles without their paths; c replaces the archive comment. "
        "Real tool: arj. Exit 0 when done.\n",
    .holds_back_termination = true,
    .limits = adapters::ToolLimits::kTimeAndSize,
};

bool OptionAllowed(const std::string& command, const std::string& option) {
  std::string o = option.substr(1);
  if (dos::EqualsIgnoringCase(command, "e")) {
    return dos::EqualsIgnoringCase(o, "iy") || dos::EqualsIgnoringCase(o, "i") ||
           dos::EqualsIgnoringCase(o, "y");
  }
  if (dos::EqualsIgnoringCase(command, "a")) return dos::EqualsIgnoringCase(o, "e");
  return false;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return adapters::Usage(kAdapter, "a command expected");
  const std::string command = args[0];
  std::vector<std::string> names;
  std::string comment_name;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After the archive, "d" and "a" take names only: a member may be called "-T".
    if (adapters::IsOption(arg) && (names.empty() || dos::EqualsIgnoringCase(command, "c"))) {
      if (dos::EqualsIgnoringCase(command, "c") && arg.size() > 2 && arg[0] == '-' &&
          (arg[1] == 'z' || arg[1] == 'Z')) {
        comment_name = arg.substr(2);
        continue;
      }
      if (!OptionAllowed(command, arg)) return adapters::Usage(kAdapter, "unknown option " + arg);
      continue;
    }
    names.push_back(arg);
  }

  if (dos::EqualsIgnoringCase(command, "e")) {
    return adapters::ExtractNamedArchives(kAdapter, adapters::ArchiveKind::kArj, names);
  }

  const bool commenting = dos::EqualsIgnoringCase(command, "c");
  if (!commenting && !dos::EqualsIgnoringCase(command, "d") &&
      !dos::EqualsIgnoringCase(command, "a")) {
    return adapters::Usage(kAdapter, "unknown command " + command);
  }
  if (names.empty() || (commenting ? comment_name.empty() : names.size() < 2)) {
    return adapters::Usage(kAdapter, "an archive and a name expected");
  }
  auto archive = adapters::FindFile(kAdapter, "archive", names[0]);
  if (!archive) return adapters::kExitNotFound;

  if (dos::EqualsIgnoringCase(command, "d")) {
    // Deleted here, not by the real tool: arj reads "-hc..." in a member name as its option to
    // run a command, and "--" does not end its options.
    auto bytes = adapters::ReadWholeFile(*archive);
    if (!bytes) return adapters::ReadFault(*archive);
    std::vector<std::string> members;
    for (std::size_t i = 1; i < names.size(); ++i) {
      for (std::string& m : adapters::MatchMembers(
               archives::MemberNames(archives::ListArjMembers(*bytes)), names[i])) {
        members.push_back(m);
      }
    }
    if (members.empty()) {
      std::fprintf(stderr, "dos-arj: no member matches\n");
      return 1;
    }
    if (archives::ArjSecured(*bytes)) {
      std::fprintf(stderr, "dos-arj: a secured archive cannot be changed\n");
      return kArjSecurityError;
    }
    return adapters::ChangeArchive(*archive, "ARCHIVE.ARJ", [&](const fs::path& copy) {
      auto changed = archives::ArjWithoutMembers(*bytes, members);
      if (!changed) {
        std::fputs("dos-arj: ARJ archive is damaged: its header chain is broken\n", stderr);
        return adapters::kExitDamaged;
      }
      return adapters::WriteCopy(copy, *changed);
    });
  }

  std::vector<std::string> tail;
  std::optional<fs::path> comment;
  if (commenting) {
    comment = adapters::FindFile(kAdapter, "comment file", comment_name);
    if (!comment) return adapters::kExitNotFound;
    // arj reads the comment from a copy under a fixed name beside the staged archive.
    tail.push_back("-z" + std::string(kCommentCopy));
  } else {
    for (std::size_t i = 1; i < names.size(); ++i) {
      auto file = adapters::FindFile(kAdapter, "file", names[i]);
      if (!file) return adapters::kExitNotFound;
      // The path is absolute, so it never begins with "-" or arj's list-file mark "!"; arj would
      // still read "*" and "?" in it as wildcards.
      if (file->string().find_first_of("*?") != std::string::npos) {
        return adapters::Fault(adapters::kExitUsage,
                               "cannot add a file whose name holds * or ?: " + file->string());
      }
      tail.push_back(file->string());
    }
  }
  return adapters::ChangeArchive(*archive, "ARCHIVE.ARJ", [&](const fs::path& copy) {
    std::error_code ec;
    if (comment && !fs::copy_file(*comment, copy.parent_path() / kCommentCopy, ec)) {
      return adapters::Fault(
          ec.value() == ENOSPC ? adapters::kExitDiskFull : adapters::kExitFileError,
          "cannot copy " + comment->string() + " to " +
              (copy.parent_path() / kCommentCopy).string() + ": " + ec.message());
    }
    std::vector<std::string> argv_out = {"arj", commenting ? "c" : "a", "-y"};
    if (!commenting) argv_out.push_back("-e");
    argv_out.push_back(copy.string());
    argv_out.insert(argv_out.end(), tail.begin(), tail.end());
    dos::HostRunOptions options;
    options.working_directory = copy.parent_path();
    return adapters::Finish(adapters::RunTool(argv_out, options));
  });
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
