#include "tools/crc32list.h"

#include "dosservices/crc32.h"
#include "dosservices/dosfile.h"
#include "dosservices/path_text.h"
#include "dosservices/read_block.h"

namespace tools {

namespace {
// Large enough that the read calls cost little next to the copy out of the page cache, small
// enough that the block is still in the CPU cache when the CRC runs over it.
constexpr std::size_t kCrcBlockBytes = 128 * 1024;
}  // namespace

FileCrcValue CRC32(std::string_view dos_name) {
  auto [open_error, file] =
      dos::DosFile::Open(dos_name, dos::DosFile::Mode::kRead, dos::DosFile::Kind::kRegularOnly);
  if (open_error != 0) return {FileCrcStatus::kUnreadable, 0};
  dos::ReadBlock block(kCrcBlockBytes);
  std::uint32_t crc = 0;
  std::uint64_t total_bytes = 0;
  while (true) {
    int read_error = 0;
    std::size_t got = file.Read(block.data(), block.size(), read_error);
    if (read_error != 0) return {FileCrcStatus::kUnreadable, 0};
    if (got == 0) break;
    crc = dos::Crc32Update(crc, block.data(), got);
    total_bytes += got;
  }
  if (total_bytes == 0) return {FileCrcStatus::kEmpty, 0};
  return {FileCrcStatus::kOk, crc};
}

std::string CrcHex(std::uint32_t crc) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string reversed;
  do {
    reversed.push_back(kDigits[crc & 0xF]);
    crc >>= 4;
  } while (crc != 0);
  return std::string(reversed.rbegin(), reversed.rend());
}

std::string CrcListName(std::string_view file_word) {
  // "/" counts too: the host accepts it as a separator, and a list line must hold the bare name.
  return std::string(dos::SplitPathText(file_word).name);
}

std::string CrcListLine(std::uint32_t crc, std::string_view file_word) {
  return CrcHex(crc) + "," + CrcListName(file_word);
}

}  // namespace tools
