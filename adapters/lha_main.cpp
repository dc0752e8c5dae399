// dos-lha: the LHA archiver.
//
//   dos-lha e /m ARCHIVE-or-WILDCARD [TARGET\]   extract every matching archive without paths
//                                               (lhasa); a taken name gets a distinct one
//   dos-lha d -m ARCHIVE MEMBER...              delete the matching members
//   dos-lha a ARCHIVE FILE...                   add the files without their paths (jlha)
//
// Member names are matched as DOS wildcards, ASCII case ignored, against the name without its
// path. Members are deleted by the adapter itself (the LZH writer would read a member called
// "-x" as an option). Exit code: 0 done; lhasa's own code when it finds damage; kExitDamaged
// when the headers run past the end of the file (which lhasa itself lets pass); else a fault code
// of exit_codes.h. The LZH writer always exits with 0, so its result is checked by reading the
// archive's headers again: a file missing after an add, or a member lost, gives 1.
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/command_line.h"
#include "adapters/console_text.h"
#include "adapters/exit_codes.h"
#include "adapters/extraction.h"
#include "adapters/in_place.h"
#include "adapters/member_match.h"
#include "adapters/run_adapter.h"
#include "adapters/tool_run.h"
#include "adapters/whole_file.h"
#include "archives/lzh_headers.h"
#include "archives/member_deletion.h"
#include "dosservices/process.h"
#include "dosservices/strlib.h"

namespace {

namespace fs = std::filesystem;

constexpr adapters::Adapter kAdapter = {
    .program = "dos-lha",
    .usage =
        "usage: dos-lha e /m ARCHIVE [TARGET\\] | d -m ARCHIVE MEMBER... | a ARCHIVE "
        "FILE...\n",
    .help =
        "e extracts every matching LZH archive without paths (lhasa); d deletes the "
        "matching members;\na adds files without their paths (jlha). Exit 0 when done.\n",
    .holds_back_termination = true,
    .limits = adapters::ToolLimits::kTimeAndSize,
};

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

// Runs the LZH writer to add one file to the staged copy and checks what it did: the writer
// drops the members it cannot read (level-2 headers without a header CRC) and still exits with
// 0, so every member that was there before must still be there, and the new one too.
int AddWithWriter(const fs::path& copy, const std::string& name,
                  const fs::path& working_directory) {
  auto before_bytes = adapters::ReadWholeFile(copy);
  if (!before_bytes) return adapters::ReadFault(copy);
  const std::vector<std::string> before =
      archives::MemberNames(archives::ListLzhMembers(*before_bytes));
  dos::HostRunOptions options;
  options.working_directory = working_directory;
  adapters::ToolRun run = adapters::RunTool({"jlha", "a", copy.string(), name}, options);
  if (run.code != 0) return adapters::Finish(run);
  auto bytes = adapters::ReadWholeFile(copy);
  if (!bytes) return adapters::ReadFault(copy);
  const archives::MemberListing listing = archives::ListLzhMembers(*bytes);
  if (!listing.ok()) return adapters::kExitDamaged;
  const std::vector<std::string> after = archives::MemberNames(listing);
  if (!Contains(after, name)) {
    std::fprintf(stderr, "dos-lha: the LZH writer did not add %s\n",
                 adapters::Printable(name).c_str());
    return 1;
  }
  for (const std::string& old : before) {
    if (!Contains(after, old)) {
      std::fprintf(stderr, "dos-lha: the LZH writer lost member %s; archive left unchanged\n",
                   adapters::Printable(old).c_str());
      return 1;
    }
  }
  return 0;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return adapters::Usage(kAdapter, "a command expected");
  const std::string command = args[0];
  std::vector<std::string> names;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (adapters::IsOption(args[i]) && names.empty()) {
      // /m and -m only silence prompts; nothing here ever prompts.
      if (!dos::EqualsIgnoringCase(args[i].substr(1), "m"))
        return adapters::Usage(kAdapter, "unknown option " + args[i]);
      continue;
    }
    names.push_back(args[i]);
  }

  if (dos::EqualsIgnoringCase(command, "e")) {
    return adapters::ExtractNamedArchives(kAdapter, adapters::ArchiveKind::kLzh, names);
  }

  const bool deleting = dos::EqualsIgnoringCase(command, "d");
  if (!deleting && !dos::EqualsIgnoringCase(command, "a"))
    return adapters::Usage(kAdapter, "unknown command " + command);
  if (names.size() < 2) return adapters::Usage(kAdapter, "an archive and a name expected");
  auto archive = adapters::FindFile(kAdapter, "archive", names[0]);
  if (!archive) return adapters::kExitNotFound;
  if (deleting) {
    auto bytes = adapters::ReadWholeFile(*archive);
    if (!bytes) return adapters::ReadFault(*archive);
    const std::vector<std::string> stored = archives::MemberNames(archives::ListLzhMembers(*bytes));
    std::vector<std::string> members;
    for (std::size_t i = 1; i < names.size(); ++i) {
      for (std::string& m : adapters::MatchMembers(stored, names[i])) members.push_back(m);
    }
    if (members.empty()) {
      std::fprintf(stderr, "dos-lha: no member matches\n");
      return 1;
    }
    return adapters::ChangeArchive(*archive, "ARCHIVE.LZH", [&](const fs::path& copy) {
      auto copy_bytes = adapters::ReadWholeFile(copy);
      if (!copy_bytes) return adapters::ReadFault(copy);
      auto changed = archives::LzhWithoutMembers(*copy_bytes, members);
      if (!changed) {
        std::fputs("dos-lha: LZH archive is damaged: its headers run past the end of the file\n",
                   stderr);
        return adapters::kExitDamaged;
      }
      return adapters::WriteCopy(copy, *changed);
    });
  }
  // Adding: the writer stores the name as given, so it runs in the file's own directory.
  int worst = 0;
  for (std::size_t i = 1; i < names.size(); ++i) {
    auto file = adapters::FindFile(kAdapter, "file", names[i]);
    if (!file) return adapters::kExitNotFound;
    const std::string name = file->filename().string();
    if (name.front() == '-') {
      // The LZH writer would take it for an option.
      return adapters::Fault(adapters::kExitUsage,
                             "cannot add a file whose name begins with -: " + file->string());
    }
    int code = adapters::ChangeArchive(*archive, "ARCHIVE.LZH", [&](const fs::path& copy) {
      return AddWithWriter(copy, name, file->parent_path());
    });
    if (code > worst) worst = code;
  }
  return worst;
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
