// dos-zip: the ZIP archiver.
//
//   dos-zip -d ARCHIVE MEMBER...   deletes the members whose names match (DOS wildcards, ASCII
//                                  case ignored, matched against the name without its path)
//   dos-zip -a ARCHIVE FILE...     adds the files, stored without their paths
//
// Exit code: 0 done; Info-ZIP zip's own code when it judges the archive (tool_codes.h); 12 when
// no member matches (zip's "nothing to do"); else a fault code of exit_codes.h.
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/command_line.h"
#include "adapters/exit_codes.h"
#include "adapters/in_place.h"
#include "adapters/member_match.h"
#include "adapters/run_adapter.h"
#include "adapters/whole_file.h"
#include "archives/zip_headers.h"
#include "dosservices/strlib.h"

namespace {

constexpr int kNothingToDo = 12;

constexpr adapters::Adapter kAdapter = {
    .program = "dos-zip",
    .usage = "usage: dos-zip -d ARCHIVE MEMBER... | -a ARCHIVE FILE...\n",
    .help =
        "-d deletes the members whose names match (DOS wildcards, case ignored); -a adds "
        "files\nwithout their paths. Real tool: Info-ZIP zip. Exit 0 when done, 12 when no "
        "member matches.\n",
    .holds_back_termination = true,
    .limits = adapters::ToolLimits::kTime,
};

int Run(const std::vector<std::string>& args) {
  char command = 0;
  std::vector<std::string> names;
  for (const std::string& arg : args) {
    if (adapters::IsOption(arg) && names.empty()) {
      if (dos::EqualsIgnoringCase(arg, "-d")) {
        command = 'd';
      } else if (dos::EqualsIgnoringCase(arg, "-a")) {
        command = 'a';
      } else {
        return adapters::Usage(kAdapter, "unknown option " + arg);
      }
      continue;
    }
    names.push_back(arg);
  }
  if (command == 0 || names.size() < 2)
    return adapters::Usage(kAdapter, "a command, an archive and a name expected");
  auto archive = adapters::FindFile(kAdapter, "archive", names[0]);
  if (!archive) return adapters::kExitNotFound;
  std::vector<std::string> arguments;
  if (command == 'd') {
    auto bytes = adapters::ReadWholeFile(*archive);
    if (!bytes) return adapters::ReadFault(*archive);
    const archives::MemberListing listing = archives::ListZipMembers(*bytes);
    for (std::size_t i = 1; i < names.size(); ++i) {
      for (std::string& member : adapters::MatchMembers(archives::MemberNames(listing), names[i])) {
        arguments.push_back(std::move(member));
      }
    }
  } else {
    for (std::size_t i = 1; i < names.size(); ++i) {
      auto file = adapters::FindFile(kAdapter, "file", names[i]);
      if (!file) return adapters::kExitNotFound;
      arguments.push_back(file->string());
    }
  }
  if (arguments.empty()) {
    std::fprintf(stderr, "dos-zip: no member matches\n");
    return kNothingToDo;
  }
  return adapters::ModifyArchive(
      "dos-zip", *archive, "ARCHIVE.ZIP", [&](const std::filesystem::path& copy) {
        // -nw: the names are exact, never zip's own wildcards; -j: stored without paths; "--":
        // a member called "-TT=..." is a name, not zip's option to run a command.
        std::vector<std::string> argv_out = {"zip", "-nw"};
        argv_out.push_back(command == 'd' ? "-d" : "-j");
        argv_out.push_back(copy.string());
        argv_out.push_back("--");
        argv_out.insert(argv_out.end(), arguments.begin(), arguments.end());
        return argv_out;
      });
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
