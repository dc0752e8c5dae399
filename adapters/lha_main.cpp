// dos-lha: the LHA archiver.
//
//   dos-lha e /m ARCHIVE-or-WILDCARD [TARGET\]   extract every matching archive without paths,
//                                               overwriting (lhasa)
//   dos-lha d -m ARCHIVE MEMBER...              delete the matching members (jlha)
//   dos-lha a ARCHIVE FILE...                   add the files without their paths (jlha)
//
// Member names are matched as DOS wildcards, ASCII case ignored, against the name without its
// path. Exit code: 0 done; lhasa's own code when it fails; else one of exit_codes.h (kExitDamaged
// also when the headers run past the end of the file, which lhasa itself lets pass). The LZH
// writer always exits with 0, so its result is checked by reading the archive's headers again:
// a member still there after a delete, or missing after an add, gives 1.
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/archive_members.h"
#include "adapters/command_line.h"
#include "adapters/exit_codes.h"
#include "adapters/extraction.h"
#include "adapters/in_place.h"
#include "dosservices/process.h"

namespace {

namespace fs = std::filesystem;

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "dos-lha: %s\nusage: dos-lha e /m ARCHIVE [TARGET\\] | d -m ARCHIVE MEMBER... | "
               "a ARCHIVE FILE...\n",
               why.c_str());
  return adapters::kExitUsage;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

// Runs the LZH writer on the staged copy and checks what it did: the LZH writer drops the
// members it cannot read (level-2 headers without a header CRC) and still exits with 0, so every
// member that was there before must still be there, except the ones deleted.
int RunWriter(const fs::path& copy, char command, const std::vector<std::string>& names,
              const fs::path& working_directory) {
  auto before_bytes = adapters::ReadWholeFile(copy);
  if (!before_bytes) return adapters::kExitFileError;
  const std::vector<std::string> before = adapters::ListLzhMembers(*before_bytes).names;
  std::vector<std::string> argv_out = {"jlha", std::string(1, command), copy.string()};
  argv_out.insert(argv_out.end(), names.begin(), names.end());
  dos::HostRunOptions options;
  options.working_directory = working_directory;
  int code = adapters::ToolExitCode(dos::RunHostProgram(argv_out, options));
  if (code != 0) return code;
  auto bytes = adapters::ReadWholeFile(copy);
  if (!bytes) return adapters::kExitFileError;
  adapters::ArchiveListing after = adapters::ListLzhMembers(*bytes);
  if (after.damaged) return adapters::kExitDamaged;
  for (const std::string& name : names) {
    if (Contains(after.names, name) != (command == 'a')) {
      std::fprintf(stderr, "dos-lha: the LZH writer did not %s %s\n",
                   command == 'a' ? "add" : "delete", name.c_str());
      return 1;
    }
  }
  for (const std::string& name : before) {
    if (!Contains(after.names, name) && !(command == 'd' && Contains(names, name))) {
      std::fprintf(stderr, "dos-lha: the LZH writer lost member %s; archive left unchanged\n",
                   name.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = adapters::Args(argc, argv);
  if (args.empty()) return Usage("a command expected");
  const std::string command = args[0];
  std::vector<std::string> names;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (adapters::IsOption(args[i]) && names.empty()) {
      // /m and -m only silence prompts; nothing here ever prompts.
      if (!adapters::EqualsNoCase(args[i].substr(1), "m"))
        return Usage("unknown option " + args[i]);
      continue;
    }
    names.push_back(args[i]);
  }

  if (adapters::EqualsNoCase(command, "e")) {
    return adapters::ExtractNamedArchives("dos-lha", adapters::ArchiveKind::kLzh, names, Usage);
  }

  const bool deleting = adapters::EqualsNoCase(command, "d");
  if (!deleting && !adapters::EqualsNoCase(command, "a"))
    return Usage("unknown command " + command);
  if (names.size() < 2) return Usage("an archive and a name expected");
  auto archive = adapters::ResolveExistingFile(names[0]);
  if (!archive) {
    std::fprintf(stderr, "dos-lha: archive not found: %s\n", names[0].c_str());
    return adapters::kExitNotFound;
  }
  if (deleting) {
    auto bytes = adapters::ReadWholeFile(*archive);
    if (!bytes) return adapters::kExitFileError;
    adapters::ArchiveListing listing = adapters::ListLzhMembers(*bytes);
    std::vector<std::string> members;
    for (std::size_t i = 1; i < names.size(); ++i) {
      for (std::string& m : adapters::MatchMembers(listing.names, names[i])) members.push_back(m);
    }
    if (members.empty()) {
      std::fprintf(stderr, "dos-lha: no member matches\n");
      return 1;
    }
    return adapters::ChangeArchive(*archive, "ARCHIVE.LZH", [&](const fs::path& copy) {
      return RunWriter(copy, 'd', members, copy.parent_path());
    });
  }
  // Adding: the writer stores the name as given, so it runs in the file's own directory.
  int worst = 0;
  for (std::size_t i = 1; i < names.size(); ++i) {
    auto file = adapters::ResolveExistingFile(names[i]);
    if (!file) {
      std::fprintf(stderr, "dos-lha: file not found: %s\n", names[i].c_str());
      return adapters::kExitNotFound;
    }
    int code = adapters::ChangeArchive(*archive, "ARCHIVE.LZH", [&](const fs::path& copy) {
      return RunWriter(copy, 'a', {file->filename().string()}, file->parent_path());
    });
    if (code > worst) worst = code;
  }
  return worst;
}
