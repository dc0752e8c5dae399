#include "dupcheck/lzh_unpack.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "archives/byte_source.h"
#include "archives/member_listing.h"
#include "dosservices/extract_limit.h"
#include "dosservices/process.h"
#include "dosservices/staging_dir.h"
#include "dosservices/tool_report.h"

namespace dupcheck {

namespace fs = std::filesystem;

namespace {

LzhUnpack Failure(std::string reason, int tool_fault = 0) {
  LzhUnpack unpack;
  unpack.listing.error = std::move(reason);
  unpack.tool_fault = tool_fault;
  return unpack;
}

}  // namespace

LzhUnpack UnpackLzhMembers(const fs::path& archive, const UnpackLimits& limits) {
  std::error_code ec;
  if (!fs::is_regular_file(limits.lha_program, ec)) {
    return Failure("LZH unpacker not found: " + limits.lha_program.string(),
                   dos::kFaultToolMissing);
  }
  const fs::path temp = fs::temp_directory_path(ec);
  // While the staging directory exists a termination (the runner above ended, a sysop's Ctrl-C)
  // waits: the unpacker is stopped and the directory removed, then the signal ends the program.
  // Declared first, so that it goes last.
  const dos::TerminationGuard hold_termination;
  std::optional<dos::StagingDir> staging =
      ec ? std::nullopt : dos::StagingDir::Create(temp, "sift-dupcheck-");
  if (!staging) return Failure("no staging directory could be made", dos::kFaultFileError);
  // A fixed name: nothing of the upload's own name reaches the adapter's command line.
  const fs::path copy = staging->path() / "ARCHIVE.LZH";
  const fs::path out = staging->path() / "OUT";
  fs::create_hard_link(archive, copy, ec);
  if (ec) {
    ec.clear();
    fs::copy_file(archive, copy, ec);
  }
  if (ec) return Failure("the LZH archive could not be staged", dos::kFaultFileError);
  fs::create_directory(out, ec);
  if (ec) return Failure("the LZH archive could not be staged", dos::kFaultFileError);
  const std::uint64_t archive_bytes = fs::file_size(copy, ec);
  if (ec) return Failure("the LZH archive could not be staged", dos::kFaultFileError);
  const std::uint64_t cap_bytes = std::min(limits.cap_bytes, dos::ExtractLimitBytes(archive_bytes));

  dos::HostRunOptions options;
  options.working_directory = staging->path();
  options.stdout_path = staging->path() / "LHA.LOG";
  options.stderr_to_stdout = true;
  // The checker reports for itself (its own fault line names dos-lha's exit code): the adapter
  // writes into no tool report of its own.
  options.environment_overrides = {"SIFT_EXTRACT_LIMIT=" + std::to_string(cap_bytes),
                                   "SIFT_TOOL_REPORT="};
  const dos::BoundedRunResult run = dos::RunHostProgramBounded(
      {limits.lha_program.string(), "e", "/m", "ARCHIVE.LZH", "OUT\\"}, options, {});
  if (run.stopped == dos::RunStop::kTermination) {
    return Failure("the LZH unpacker was stopped by a termination signal", dos::kFaultInterrupted);
  }
  if (run.result < 0) {
    return Failure("the LZH unpacker " + limits.lha_program.string() + " could not be started",
                   dos::kFaultToolMissing);
  }
  const int code = run.result;

  LzhUnpack unpack;
  archives::MemberListing& listing = unpack.listing;
  std::vector<fs::path> paths;
  std::uint64_t total = 0;
  for (auto it = fs::recursive_directory_iterator(out, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const std::uint64_t size = it->file_size(ec);
    if (ec) break;
    total += size;
    if (total > cap_bytes) {
      return Failure("LZH archive unpacks to more than " + std::to_string(cap_bytes) + " bytes");
    }
    if (listing.members.size() == archives::kMaxMembers)
      return Failure("LZH archive holds too many members");
    archives::ListedMember member;
    member.name = it->path().filename().string();
    member.size = size;
    listing.members.push_back(std::move(member));
    paths.push_back(it->path());
  }
  if (ec) return Failure("the unpacked LZH members could not be listed", dos::kFaultFileError);
  if (dos::IsToolFault(code)) {
    // Killed, out of time or room: the check could not be done, whatever the archive holds.
    return Failure("the LZH unpacker failed (dos-lha exit code " + std::to_string(code) + ": " +
                       std::string(dos::ToolFaultMeaning(code)) + ")",
                   code);
  }
  if (code != 0) {
    return Failure("LZH archive could not be unpacked (dos-lha exit code " + std::to_string(code) +
                   ")");
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    archives::ListedMember& member = listing.members[i];
    std::optional<archives::HostFile> file = archives::HostFile::Open(paths[i]);
    std::optional<std::uint32_t> crc = file ? file->Crc32() : std::nullopt;
    if (!crc || file->Size() != member.size) {
      return Failure("an unpacked LZH member is unreadable", dos::kFaultFileError);
    }
    member.crc32 = *crc;
  }
  return unpack;
}

}  // namespace dupcheck
