/*
 * Reads and replaces a ZIP archive's comment, the bytes after the 22-byte end record that
 * FindZipEnd locates; both functions take its length from bytes 20 and 21 of that record.
 */
#include "archives/zip_comment.h"

#include <algorithm>

#include "archives/zip_headers.h"

namespace archives {

namespace {
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kMaxComment = 65535;
}  // namespace

CommentResult ReplaceZipComment(std::string_view archive, std::string_view comment) {
  CommentResult result;
  std::optional<std::size_t> end = FindZipEnd(archive);
  if (!end) return result;
  // Longer text is cut to 65535 bytes, the most a 16-bit length holds.
  comment = comment.substr(0, std::min(comment.size(), kMaxComment));
  result.archive.assign(archive.substr(0, *end + kEndRecordBytes));
  // Low byte first: a 300-byte comment stores 0x2C, then 0x01.
  result.archive[*end + 20] = static_cast<char>(comment.size() & 0xFF);
  result.archive[*end + 21] = static_cast<char>(comment.size() >> 8);
  result.archive.append(comment);
  result.ok = true;
  return result;
}

std::string ZipComment(std::string_view archive) {
  std::optional<std::size_t> end = FindZipEnd(archive);
  if (!end) return {};
  const std::size_t length = static_cast<std::uint8_t>(archive[*end + 20]) |
                             (static_cast<std::uint8_t>(archive[*end + 21]) << 8);
  return std::string(archive.substr(*end + kEndRecordBytes, length));
}

}  // namespace archives
