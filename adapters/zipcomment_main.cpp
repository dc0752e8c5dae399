// dos-zipcomment: the ZIP comment tool.
//
//   dos-zipcomment -s COMMENTFILE ARCHIVE
//
// The archive's comment is replaced by the bytes of the comment file, exactly as they are.
// Exit code: 0 done, kExitDamaged when the archive has no ZIP end record, else a fault code of
// exit_codes.h.
#include <cstdio>
#include <string>
#include <vector>

#include "adapters/command_line.h"
#include "adapters/exit_codes.h"
#include "adapters/in_place.h"
#include "adapters/run_adapter.h"
#include "adapters/whole_file.h"
#include "archives/zip_comment.h"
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
    const std::string& missing = !comment_file ? args[1] : args[2];
    return adapters::Fault(adapters::kExitNotFound,
                           std::string(!comment_file ? "comment file" : "archive") +
                               " not found: " + missing + adapters::NotFoundDetail(missing));
  }
  auto comment = adapters::ReadWholeFile(*comment_file);
  if (!comment) return adapters::ReadFault(*comment_file);
  return adapters::ChangeArchive(*archive, "ARCHIVE.ZIP", [&](const std::filesystem::path& copy) {
    auto bytes = adapters::ReadWholeFile(copy);
    if (!bytes) return adapters::ReadFault(copy);
    archives::CommentResult changed = archives::ReplaceZipComment(*bytes, *comment);
    if (!changed.ok) {
      std::fprintf(stderr, "dos-zipcomment: %s is no ZIP archive\n", args[2].c_str());
      return adapters::kExitDamaged;
    }
    return adapters::WriteCopy(copy, changed.archive);
  });
}

}  // namespace

int main(int argc, char** argv) {
  return adapters::RunAdapter(argc, argv, kAdapter, Run);
}
