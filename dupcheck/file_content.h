// What identifies a file's content: its size and CRC-32, and for an archive the size and CRC-32
// of each member's unpacked content, whatever the format or compression.
//
// ZIP and ARJ store each member's CRC-32 in their headers, so only the headers are read. LZH is
// unpacked (lzh_unpack.h). A file in no known archive format is matched whole. Members that take
// no part (description files, empty members, folders) are dropped; the rest are kept once each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archives/archive_kind.h"
#include "dupcheck/lzh_unpack.h"
#include "dupcheck/member_identity.h"

namespace dupcheck {

struct FileContent {
  std::uint64_t size = 0;
  std::optional<std::uint32_t> crc32;  // the whole file's; absent when only headers were read
  archives::ArchiveKind kind = archives::ArchiveKind::kNone;
  bool damaged = false;  // an archive whose headers could not be read, taken whole
  // Why the members cannot be vouched for (a ZIP whose local headers say otherwise than its
  // central directory); such a file is never indexed and never matched. Empty when checked.
  std::string unchecked;
  std::vector<ContentKey> members;  // distinct and sorted; only members that take part
};

struct ReadOptions {
  // Skip the whole-file CRC of an archive whose members identify it (the indexer reads headers
  // only); a check always computes it.
  bool headers_only = false;
  // Take an archive whose headers are damaged as a plain file instead of failing.
  bool damaged_as_plain = false;
  UnpackLimits unpack;
};

struct ContentResult {
  std::string error;  // a one-line reason; empty on success
  // With an error: a fault code (dosservices/tool_report.h) when the machine, not the file, is
  // the reason (the LZH unpacker could not run); 0 otherwise.
  int tool_fault = 0;
  FileContent content;
};

// ReadFileContent: the content identity of one host file.
ContentResult ReadFileContent(const std::filesystem::path& path, const ReadOptions& options);

}  // namespace dupcheck
