#include "dupcheck/file_content.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dupcheck/arj_headers.h"
#include "dupcheck/byte_source.h"
#include "dupcheck/lzh_headers.h"
#include "dupcheck/zip_headers.h"

namespace dupcheck {

namespace {

MemberListing ListMembers(ArchiveKind kind, HostFile& file, const std::filesystem::path& path,
                          const ReadOptions& options) {
  switch (kind) {
    case ArchiveKind::kZip:
      return ReadZipMembers(file);
    case ArchiveKind::kArj:
      return ReadArjMembers(file);
    case ArchiveKind::kLzh: {
      // The headers first: a damaged archive, or one that declares more than the cap, is
      // refused before anything is unpacked.
      MemberListing declared = ReadLzhMembers(file);
      if (!declared.ok()) return declared;
      std::uint64_t total = 0;
      for (const ListedMember& m : declared.members) {
        total += std::min<std::uint64_t>(m.size, options.unpack.cap_bytes + 1);
        if (total > options.unpack.cap_bytes) {
          MemberListing refused;
          refused.error = "LZH archive declares more than " +
                          std::to_string(options.unpack.cap_bytes) + " bytes unpacked";
          return refused;
        }
      }
      return UnpackLzhMembers(path, options.unpack);
    }
    case ArchiveKind::kNone:
      break;
  }
  return {};
}

}  // namespace

ContentResult ReadFileContent(const std::filesystem::path& path, const ReadOptions& options) {
  ContentResult result;
  std::optional<HostFile> file = HostFile::Open(path);
  if (!file) {
    result.error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return result;
  }
  FileContent& content = result.content;
  content.size = file->Size();
  content.kind = DetectArchiveKind(*file);
  if (content.kind != ArchiveKind::kNone) {
    MemberListing listing = ListMembers(content.kind, *file, path, options);
    if (listing.ok()) {
      content.members = DistinctMembers(listing.members);
    } else if (options.damaged_as_plain) {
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
