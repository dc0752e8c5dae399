// dos-zipcomment: the ZIP comment tool.
//
//   dos-zipcomment -s COMMENTFILE ARCHIVE
//
// The archive's comment is replaced by the bytes of the comment file, exactly as they are.
// Exit code: 0 done, else one of exit_codes.h (kExitDamaged: the archive has no ZIP end record).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "adapters/archive_members.h"
#include "adapters/command_line.h"
#include "adapters/exit_codes.h"
#include "adapters/in_place.h"
#include "adapters/run_adapter.h"
#include "adapters/zip_comment.h"
#include "dosservices/strlib.h"

namespace {

constexpr adapters::Adapter kAdapter = {
    .program = "dos-zipcomment",
    .usage = "usage: dos-zipcomment -s COMMENTFILE ARCHIVE\n",
    .help = "Replaces the ZIP archive's comment with the comment file's bytes. Exit 0 when done.\n",
    .holds_back_termination = true,
};

int Run(const std::vector<std::string>& args) {
  if (args.size() != 3 || !dos::EqualsIgnoringCase(args[0], "-s")) {
    return adapters::Usage(kAdapter, "-s, a comment file and an archive expected");
  }
  auto comment_file = adapters::ResolveExistingFile(args[1]);
  auto archive = adapters::ResolveExistingFile(args[2]);
  if (!comment_file || !archive) {
    std::fprintf(stderr, "dos-zipcomment: not found: %s\n",
                 (!comment_file ? args[1] : args[2]).c_str());
    return adapters::kExitNotFound;
  }
  auto comment = adapters::ReadWholeFile(*comment_file);
  if (!comment) return adapters::kExitFileError;
  return adapters::ChangeArchive(*archive, "ARCHIVE.ZIP", [&](const std::filesystem::path& copy) {
    auto bytes = adapters::ReadWholeFile(copy);
    if (!bytes) return adapters::kExitFileError;
    adapters::CommentResult changed = adapters::ReplaceZipComment(*bytes, *comment);
    if (!changed.ok) {
      std::fprintf(stderr, "dos-zipcomment: %s is no ZIP archive\n", args[2].c_str());
      return adapters::kExitDamaged;
    }
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(changed.archive.data(), static_cast<std::streamsize>(changed.archive.size()));
    out.close();
    return out ? adapters::kExitOk : adapters::kExitFileError;
  });
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
