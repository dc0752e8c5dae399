#include "adapters/extraction.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "adapters/command_line.h"
#include "adapters/console_text.h"
#include "adapters/exit_codes.h"
#include "adapters/extraction_rounds.h"
#include "adapters/safe_move.h"
#include "adapters/staging.h"
#include "adapters/tool_run.h"
#include "adapters/whole_file.h"
#include "adapters/zip_warnings.h"
#include "archives/arj_headers.h"
#include "archives/lzh_headers.h"
#include "dosservices/extract_limit.h"
#include "dosservices/process.h"
#include "dosservices/staging_dir.h"

namespace adapters {

namespace fs = std::filesystem;

namespace {

constexpr int kZipWarning = 1;  // Info-ZIP unzip: a warning, see zip_warnings.h
// More members of one name than this make an LZH or ARJ archive count as damaged: each name's
// members are extracted one per run of the real tool.
constexpr int kMostRounds = 1000;

const char* FixedName(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kZip:
      return "ARCHIVE.ZIP";
    case ArchiveKind::kLzh:
      return "ARCHIVE.LZH";
    case ArchiveKind::kArj:
      return "ARCHIVE.ARJ";
    case ArchiveKind::kNone:
      break;
  }
  return "ARCHIVE";
}

std::string Quoted(const fs::path& path) {
  return Printable(path.string());
}

int ExtractOne(std::string_view program, ArchiveKind kind, const fs::path& archive,
               const fs::path& target) {
  const std::string name(program);
  std::optional<dos::StagingDir> staging = dos::StagingDir::Create(target, kStagingPrefix);
  if (!staging) {
    const int error = errno;
    return Fault(error == ENOSPC ? kExitDiskFull : kExitFileError,
                 "cannot make a staging directory in " + Quoted(target) + ": " + ErrnoText(error));
  }
  std::error_code ec;
  const fs::path in = staging->path() / "in";
  const fs::path out = staging->path() / "out";
  fs::create_directory(in, ec);
  if (!ec) fs::create_directory(out, ec);
  if (ec) {
    return Fault(kExitFileError,
                 "cannot make a directory in " + Quoted(staging->path()) + ": " + ec.message());
  }
  const fs::path copy = in / FixedName(kind);
  if (!fs::copy_file(archive, copy, ec)) {
    return Fault(ec.value() == ENOSPC ? kExitDiskFull : kExitFileError,
                 "cannot copy " + Quoted(archive) + " to " + Quoted(copy) + ": " + ec.message());
  }
  const std::uint64_t cap_bytes = dos::ExtractLimitBytes(fs::file_size(copy, ec));
  std::optional<std::string> bytes = ReadWholeFile(copy);
  if (!bytes) {
    const int error = errno;
    return Fault(kExitFileError, "cannot read " + Quoted(copy) + ": " + ErrnoText(error));
  }

  // The real tool extracts in rounds: members that would land under one name without their
  // paths go to different rounds (extraction_rounds.h), each extracted from a copy of the archive
  // that holds that round's members only, so none overwrites another. Info-ZIP unzip keeps them
  // apart itself (-B), so a ZIP archive is always one round from the copy as it is.
  std::vector<int> member_rounds;
  if (kind == ArchiveKind::kArj) {
    if (std::optional<std::string> why = archives::ArjUnsupported(*bytes)) {
      // The extractor would leave out or cut such members and still report success.
      std::fprintf(stderr, "%s: ARJ archive counts as damaged: %s\n", name.c_str(),
                   Printable(*why).c_str());
      return kExitDamaged;
    }
    std::optional<std::vector<int>> arj_rounds = ArjExtractionRounds(*bytes);
    if (!arj_rounds) {
      std::fprintf(stderr, "%s: ARJ archive is damaged: its header chain is broken\n",
                   name.c_str());
      return kExitDamaged;
    }
    member_rounds = std::move(*arj_rounds);
  } else if (kind == ArchiveKind::kLzh) {
    // A broken header chain is found below, after the reader has said what it makes of it.
    member_rounds = LzhExtractionRounds(*bytes).value_or(std::vector<int>());
  }
  int round_count = 1;
  for (int round : member_rounds) round_count = std::max(round_count, round + 1);
  if (round_count > kMostRounds) {
    std::fprintf(stderr, "%s: archive counts as damaged: more than %d members share one name\n",
                 name.c_str(), kMostRounds);
    return kExitDamaged;
  }

  int code = 0;
  std::vector<fs::path> rounds;
  for (int round = 0; round < round_count; ++round) {
    std::optional<std::string> round_bytes;
    if (kind == ArchiveKind::kArj) {
      // The extractor is only ever handed a flat copy (archives/arj_flat_copy.h).
      round_bytes = ArjFlatRoundCopy(*bytes, member_rounds, round);
      if (!round_bytes) return kExitDamaged;
    } else if (kind == ArchiveKind::kLzh && round_count > 1) {
      round_bytes = LzhRoundCopy(*bytes, member_rounds, round);
    }
    if (round_bytes && !WriteWholeFile(copy, *round_bytes)) {
      const int error = errno;
      return Fault(error == ENOSPC || error == EDQUOT ? kExitDiskFull : kExitFileError,
                   "cannot write " + Quoted(copy) + ": " + ErrnoText(error));
    }
    const fs::path round_dir = out / std::to_string(round);
    fs::create_directory(round_dir, ec);
    if (ec) {
      return Fault(ec.value() == ENOSPC ? kExitDiskFull : kExitFileError,
                   "cannot make " + Quoted(round_dir) + ": " + ec.message());
    }
    rounds.push_back(round_dir);
    const ToolCommand command = ExtractCommand(kind, copy, round_dir);
    dos::HostRunOptions options;
    options.working_directory = command.working_directory;
    ToolRun run = RunTool(command.argv, options, out, cap_bytes);
    if (run.stopped != dos::RunStop::kNone || dos::IsToolFault(run.code)) return Finish(run);
    int round_code = run.code;
    if (round_code == kZipWarning && kind == ArchiveKind::kZip && run.transcript_complete &&
        HarmlessZipWarning(run.transcript) && AllMembersIntact(*bytes, run.transcript, round_dir)) {
      std::fprintf(stdout, "%s: every member extracted with a good CRC; the warning is harmless\n",
                   name.c_str());
      round_code = kExitOk;
    }
    code = std::max(code, round_code);
  }
  if (code == 0 && kind == ArchiveKind::kLzh && !archives::ListLzhMembers(*bytes).ok()) {
    // The LZH reader exits with 0 on a truncated archive; the header walk catches that.
    std::fprintf(stderr, "%s: LZH archive is damaged: its headers run past the end of the file\n",
                 name.c_str());
    code = kExitDamaged;
  }
  MoveOptions move_options;
  move_options.tool_backups = kind == ArchiveKind::kZip;
  MoveResult moved = MoveExtractedFiles(rounds, staging->path(), target, move_options);
  if (moved.renamed > 0) {
    std::fprintf(stdout, "%s: %d member(s) placed under a distinct name: their name was taken\n",
                 name.c_str(), moved.renamed);
  }
  if (moved.failed > 0) {
    const bool full = DiskFull(target);
    return Fault(full ? kExitDiskFull : kExitFileError,
                 std::to_string(moved.failed) + " extracted file(s) could not be placed in " +
                     Quoted(target) + (full ? ": the disk is full" : ""));
  }
  return code;
}

}  // namespace

ToolCommand ExtractCommand(ArchiveKind kind, const fs::path& archive, const fs::path& dir) {
  switch (kind) {
    case ArchiveKind::kZip:
      // -j: no paths; -B: a member whose name is taken keeps the earlier file as NAME~,
      // NAME~1, ... (never asking, never overwriting); -P "": an encrypted member fails instead of
      // asking on the terminal.
      return {{"unzip", "-B", "-j", "-P", "", archive.string()}, dir};
    case ArchiveKind::kLzh:
      // e: extract; f: overwrite without asking; i: no paths.
      return {{"lhasa", "efi", archive.string()}, dir};
    case ArchiveKind::kArj:
      // e: no paths; -y: never ask; -2h: no hard links made from the archive's link records.
      // Debian's arj takes every leading "/", "./" and "../" off the path it writes to, and that
      // loop never ends on a path that begins with a dot followed by anything else: a member
      // called ".htaccess" (or "_rels/.rels", which is ".rels" without its path) would hang it
      // until the time limit. So arj gets the directory as its base directory, by a relative
      // name that begins with a digit ("0/"): every path it writes to begins with that.
      return {{"arj", "e", "-y", "-2h", archive.string(), dir.filename().string() + "/"},
              dir.parent_path()};
    case ArchiveKind::kNone:
      break;
  }
  return {};
}

int ExtractArchives(std::string_view program, ArchiveKind kind,
                    const std::vector<fs::path>& archives, const fs::path& target) {
  int worst = 0;
  for (const fs::path& archive : archives) {
    if (dos::TerminationGuard::Requested()) {
      return Fault(kExitInterrupted, "stopped by a termination signal");
    }
    const int code = ExtractOne(program, kind, archive, target);
    // A fault stops the run: what could not be done is no verdict on the other archives.
    if (dos::IsToolFault(code)) return code;
    worst = std::max(worst, code);
  }
  return worst;
}

int ExtractNamedArchives(const Adapter& adapter, ArchiveKind kind,
                         const std::vector<std::string>& names) {
  if (names.empty() || names.size() > 2) {
    return Usage(adapter, "one archive and one target expected");
  }
  const std::string target_name = names.size() == 2 ? names[1] : ".";
  auto target = ResolveDirectory(names.size() == 2 ? names[1] : "");
  if (!target) {
    return Fault(kExitNotFound,
                 "target directory not found: " + target_name + NotFoundDetail(target_name));
  }
  auto archives = ExpandFiles(names[0]);
  if (archives.empty()) {
    std::optional<fs::path> dir = ResolveDirectory(DirectoryPart(names[0]));
    return Fault(kExitNotFound, "no archive matches " + names[0] +
                                    (dir ? " (in host directory " + Quoted(*dir) + ")"
                                         : " (its directory is not there)"));
  }
  return ExtractArchives(adapter.program, kind, archives, *target);
}

}  // namespace adapters
