#include "dupcheck/file_content.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "archives/arj_headers.h"
#include "archives/byte_source.h"
#include "archives/lzh_headers.h"
#include "archives/zip_headers.h"

namespace dupcheck {

namespace {

// ListMembers: the archive's members; with an error, `tool_fault` says when the machine, not the
// archive, is the reason (see LzhUnpack).
archives::MemberListing ListMembers(archives::ArchiveKind kind, archives::HostFile& file,
                                    const std::filesystem::path& path, const ReadOptions& options,
                                    int& tool_fault) {
  switch (kind) {
    case archives::ArchiveKind::kZip:
      return archives::ReadZipMembers(file);
    case archives::ArchiveKind::kArj:
      return archives::ReadArjMembers(file);
    case archives::ArchiveKind::kLzh: {
      // The headers first: a damaged archive, or one that declares more than the cap, is
      // refused before anything is unpacked.
      archives::MemberListing declared = archives::ReadLzhMembers(file);
      if (!declared.ok()) return declared;
      std::uint64_t total = 0;
      for (const archives::ListedMember& m : declared.members) {
        total += std::min<std::uint64_t>(m.size, options.unpack.cap_bytes + 1);
        if (total > options.unpack.cap_bytes) {
          archives::MemberListing refused;
          refused.error = "LZH archive declares more than " +
                          std::to_string(options.unpack.cap_bytes) + " bytes unpacked";
          return refused;
        }
      }
      LzhUnpack unpack = UnpackLzhMembers(path, options.unpack);
      tool_fault = unpack.tool_fault;
      return std::move(unpack.listing);
    }
    case archives::ArchiveKind::kNone:
      break;
  }
  return {};
}

}  // namespace

ContentResult ReadFileContent(const std::filesystem::path& path, const ReadOptions& options) {
  ContentResult result;
  std::optional<archives::HostFile> file = archives::HostFile::Open(path);
  if (!file) {
    result.error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return result;
  }
  FileContent& content = result.content;
  content.size = file->Size();
  content.kind = archives::DetectArchiveKind(*file);
  if (content.kind != archives::ArchiveKind::kNone) {
    archives::MemberListing listing =
        ListMembers(content.kind, *file, path, options, result.tool_fault);
    if (listing.ok()) {
      content.members = DistinctMembers(listing.members);
      content.unchecked = listing.headers_disagree;
    } else if (options.damaged_as_plain && result.tool_fault == 0) {
      content.damaged = true;
    } else {
      result.error = listing.error;
      return result;
    }
  }
  if (options.headers_only && !content.members.empty()) return result;
  errno = 0;
  content.crc32 = file->Crc32();
  if (!content.crc32) {
    result.error = "cannot read " + path.string() + ": " +
                   (errno != 0 ? std::strerror(errno) : "the file ended early");
  }
  return result;
}

}  // namespace dupcheck
