// Byte edits of archives made by the real archivers, for archives that other platforms' tools
// write and Debian's do not: a ZIP member whose central directory entry says something other
// than its local header (a name in another form, another flag), and an ARJ member under a name
// that Debian's arj cannot add.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dosservices/crc32.h"

namespace testing_support {

namespace archive_edit_detail {

inline std::uint32_t Get16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b.at(at)) | (static_cast<std::uint8_t>(b.at(at + 1)) << 8);
}

inline std::uint32_t Get32(std::string_view b, std::size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

inline void Set16(std::string& b, std::size_t at, std::uint32_t v) {
  b.at(at) = static_cast<char>(v & 0xFF);
  b.at(at + 1) = static_cast<char>((v >> 8) & 0xFF);
}

inline void Set32(std::string& b, std::size_t at, std::uint32_t v) {
  Set16(b, at, v & 0xFFFF);
  Set16(b, at + 2, v >> 16);
}

}  // namespace archive_edit_detail

// What a test may change in one member's central directory entry.
struct ZipCentralEntry {
  std::uint32_t flags = 0;  // the general purpose bits (bit 11: the name is UTF-8)
  std::string name;
  std::string extra;
};

// EditZipCentral: a ZIP archive as Info-ZIP zip writes it (no archive comment, no ZIP64 records)
// with the central directory entry of the member stored as `name` changed by `edit`; the end
// record's directory size follows. Local headers and member data stay as they are.
inline std::string EditZipCentral(std::string_view zip, std::string_view name,
                                  const std::function<void(ZipCentralEntry&)>& edit) {
  using namespace archive_edit_detail;
  if (zip.size() < 22 || zip.substr(zip.size() - 22, 4) != std::string_view("PK\5\6", 4)) {
    throw std::runtime_error("EditZipCentral: no end record at the end");
  }
  const std::size_t end = zip.size() - 22;
  const std::size_t start = Get32(zip, end + 16);
  std::string central;
  bool found = false;
  for (std::size_t p = start; p < end;) {
    const std::size_t name_length = Get16(zip, p + 28);
    const std::size_t extra_length = Get16(zip, p + 30);
    const std::size_t comment_length = Get16(zip, p + 32);
    std::string header(zip.substr(p, 46));
    ZipCentralEntry entry{Get16(zip, p + 8), std::string(zip.substr(p + 46, name_length)),
                          std::string(zip.substr(p + 46 + name_length, extra_length))};
    const std::string comment(zip.substr(p + 46 + name_length + extra_length, comment_length));
    if (entry.name == name) {
      edit(entry);
      found = true;
    }
    Set16(header, 8, entry.flags);
    Set16(header, 28, static_cast<std::uint32_t>(entry.name.size()));
    Set16(header, 30, static_cast<std::uint32_t>(entry.extra.size()));
    central += header + entry.name + entry.extra + comment;
    p += 46 + name_length + extra_length + comment_length;
  }
  if (!found) throw std::runtime_error("EditZipCentral: no member " + std::string(name));
  std::string record(zip.substr(end));
  Set32(record, 12, static_cast<std::uint32_t>(central.size()));
  return std::string(zip.substr(0, start)) + central + record;
}

// ZipUnicodePath: Info-ZIP's Unicode path extra field (0x7075), as Windows archivers add it for a
// UTF-8 name: version 1, the CRC-32 of the stored name it stands for, the UTF-8 name.
inline std::string ZipUnicodePath(std::string_view stored_name, std::string_view utf8_name) {
  using namespace archive_edit_detail;
  std::string field(9, '\0');
  Set16(field, 0, 0x7075);
  Set16(field, 2, static_cast<std::uint32_t>(5 + utf8_name.size()));
  field[4] = 1;
  Set32(field, 5, dos::Crc32(stored_name));
  return field + std::string(utf8_name);
}

// RenameArjMember: an ARJ archive with a member's stored name replaced by one of the same length,
// the CRC-32 of its header made good again.
inline std::string RenameArjMember(std::string_view arj, std::string_view from,
                                   std::string_view to) {
  using namespace archive_edit_detail;
  if (from.size() != to.size()) throw std::runtime_error("RenameArjMember: lengths differ");
  std::string out(arj);
  const std::size_t at = out.find(std::string(from) + '\0');
  const std::size_t header = at == std::string::npos ? at : out.rfind("\x60\xEA", at);
  if (header == std::string::npos) throw std::runtime_error("RenameArjMember: no such member");
  const std::size_t basic_size = Get16(out, header + 2);
  out.replace(at, to.size(), to);
  Set32(out, header + 4 + basic_size,
        dos::Crc32(std::string_view(out).substr(header + 4, basic_size)));
  return out;
}

}  // namespace testing_support
