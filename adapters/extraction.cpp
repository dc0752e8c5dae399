#include "adapters/extraction.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "adapters/archive_members.h"
#include "adapters/command_line.h"
#include "adapters/console_text.h"
#include "adapters/exit_codes.h"
#include "adapters/safe_move.h"
#include "adapters/staging.h"
#include "adapters/tool_run.h"
#include "adapters/zip_warnings.h"
#include "dosservices/process.h"
#include "dosservices/staging_dir.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

constexpr int kZipWarning = 1;  // Info-ZIP unzip: a warning, see zip_warnings.h

const char* FixedName(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kZip:
      return "ARCHIVE.ZIP";
    case ArchiveKind::kLzh:
      return "ARCHIVE.LZH";
    case ArchiveKind::kArj:
      return "ARCHIVE.ARJ";
  }
  return "ARCHIVE";
}

int ExtractOne(std::string_view program, ArchiveKind kind, const fs::path& archive,
               const fs::path& target) {
  const std::string name(program);
  std::optional<dos::StagingDir> staging = dos::StagingDir::Create(target, kStagingPrefix);
  if (!staging) return kExitFileError;
  std::error_code ec;
  const fs::path in = staging->path() / "in";
  const fs::path out = staging->path() / "out";
  fs::create_directory(in, ec);
  fs::create_directory(out, ec);
  const fs::path copy = in / FixedName(kind);
  if (ec || !fs::copy_file(archive, copy, ec)) return kExitFileError;
  const std::uint64_t cap_bytes = ExtractLimitBytes(fs::file_size(copy, ec));
  if (kind == ArchiveKind::kArj) {
    std::optional<std::string> bytes = ReadWholeFile(copy);
    if (std::optional<std::string> why = bytes ? ArjUnsupported(*bytes) : std::nullopt) {
      // The extractor would leave out or cut such members and still report success.
      std::fprintf(stderr, "%s: ARJ archive counts as damaged: %s\n", name.c_str(),
                   Printable(*why).c_str());
      return kExitDamaged;
    }
    std::optional<std::string> flat = bytes ? ArjFlatCopy(*bytes) : std::nullopt;
    if (!flat) {
      std::fprintf(stderr, "%s: ARJ archive is damaged: its header chain is broken\n",
                   name.c_str());
      return kExitDamaged;
    }
    if (!WriteWholeFile(copy, *flat)) return kExitFileError;
  }

  dos::HostRunOptions options;
  options.working_directory = out;
  ToolRun run = RunTool(ExtractCommand(kind, copy), options, out, cap_bytes);
  if (run.stopped != dos::RunStop::kNone) {
    return StoppedExitCode(name.c_str(), run.stopped, cap_bytes);
  }
  int code = run.code;
  if (code == kZipWarning && kind == ArchiveKind::kZip && run.transcript_complete &&
      HarmlessZipWarning(run.transcript)) {
    std::optional<std::string> bytes = ReadWholeFile(copy);
    if (bytes && AllMembersIntact(*bytes, out)) {
      std::fprintf(stdout, "%s: every member extracted with a good CRC; the warning is harmless\n",
                   name.c_str());
      code = kExitOk;
    }
  }
  if (code == 0 && kind == ArchiveKind::kLzh) {
    // The LZH reader exits with 0 on a truncated archive; the header walk catches that.
    std::optional<std::string> bytes = ReadWholeFile(copy);
    if (!bytes || ListLzhMembers(*bytes).damaged) {
      std::fprintf(stderr, "%s: LZH archive is damaged: its headers run past the end of the file\n",
                   name.c_str());
      code = kExitDamaged;
    }
  }
  MoveResult moved = MoveExtractedFiles(out, staging->path(), target);
  if (moved.failed > 0 && code == 0) code = kExitFileError;
  return code;
}

}  // namespace

std::vector<std::string> ExtractCommand(ArchiveKind kind, const fs::path& archive) {
  switch (kind) {
    case ArchiveKind::kZip:
      // -j: no paths; -P "": an encrypted member fails instead of asking on the terminal.
      return {"unzip", "-o", "-j", "-P", "", archive.string()};
    case ArchiveKind::kLzh:
      // e: extract; f: overwrite without asking; i: no paths.
      return {"lhasa", "efi", archive.string()};
    case ArchiveKind::kArj:
      // e: no paths; -y: never ask; -2h: no hard links made from the archive's link records.
      return {"arj", "e", "-y", "-2h", archive.string()};
  }
  return {};
}

int ExtractArchives(std::string_view program, ArchiveKind kind,
                    const std::vector<fs::path>& archives, const fs::path& target) {
  int worst = 0;
  for (const fs::path& archive : archives) {
    if (dos::TerminationGuard::Requested()) return std::max(worst, kExitFileError);
    worst = std::max(worst, ExtractOne(program, kind, archive, target));
  }
  return worst;
}

int ExtractNamedArchives(const Adapter& adapter, ArchiveKind kind,
                         const std::vector<std::string>& names) {
  if (names.empty() || names.size() > 2) {
    return Usage(adapter, "one archive and one target expected");
  }
  auto target = ResolveDirectory(names.size() == 2 ? names[1] : "");
  if (!target) {
    return Usage(adapter, "target directory not found: " + (names.size() == 2 ? names[1] : "."));
  }
  auto archives = ExpandFiles(names[0]);
  if (archives.empty()) {
    std::fprintf(stderr, "%s: no archive matches %s\n", adapter.program, names[0].c_str());
    return kExitNotFound;
  }
  return ExtractArchives(adapter.program, kind, archives, *target);
}

}  // namespace adapters
