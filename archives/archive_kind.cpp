/*
 * Tells which archive format a file holds by checking its leading bytes first. When those don't
 * match, it looks for a ZIP directory, then an ARJ start, then an LZH start behind whatever
 * precedes the archive. ArchiveKindName turns the result into a word for display.
 */
#include "archives/archive_kind.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "archives/arj_headers.h"
#include "archives/lzh_headers.h"
#include "archives/zip_headers.h"

namespace archives {

ArchiveKind DetectArchiveKind(ByteSource& source) {
  std::string head;
  // At most seven bytes are read, which is just enough for the LZH method field, and shorter files
  // are read whole. A failed read yields kNone.
  if (!source.ReadAt(0, static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), 7)),
                     head)) {
    return ArchiveKind::kNone;
  }
  const std::string_view h = head;
  if (h.substr(0, 4) == std::string_view("PK\3\4", 4) ||
      h.substr(0, 4) == std::string_view("PK\5\6", 4)) {
    return ArchiveKind::kZip;
  }
  if (h.size() >= 2 && static_cast<std::uint8_t>(h[0]) == 0x60 &&
      static_cast<std::uint8_t>(h[1]) == 0xEA) {
    return ArchiveKind::kArj;
  }
  // LZH needs all seven bytes: two header bytes, then a method such as -lh5- at offsets 2 to 6, so
  // a file under seven bytes never matches here.
  if (h.size() == 7 && h[6] == '-' &&
      (h.substr(2, 3) == "-lh" || h.substr(2, 3) == "-lz" || h.substr(2, 3) == "-pm")) {
    return ArchiveKind::kLzh;
  }
  // Something stands in front. Only a structure that holds together counts, so a text that
  // happens to hold a signature stays a plain file.
  if (HasZipDirectory(source)) return ArchiveKind::kZip;
  if (FindArjStart(source)) return ArchiveKind::kArj;
  if (FindLzhStart(source)) return ArchiveKind::kLzh;
  return ArchiveKind::kNone;
}

const char* ArchiveKindName(ArchiveKind kind) {
  switch (kind) {
    case ArchiveKind::kZip:
      return "ZIP";
    case ArchiveKind::kArj:
      return "ARJ";
    case ArchiveKind::kLzh:
      return "LZH";
    case ArchiveKind::kNone:
      break;
  }
  // kNone, and any value outside the enum, fall through to "plain".
  return "plain";
}

}  // namespace archives
