#include "pixspec/checksum.h"

#include "dosservices/crc32.h"
#include "dosservices/files.h"

namespace pixspec {

std::uint32_t CrcUpdate(std::string_view bytes, std::uint32_t crc) {
  // The suite's CRC applies the inversions itself; undo them to continue a raw register.
  return ~dos::Crc32Update(~crc, bytes.data(), bytes.size());
}

std::string ChecksumText(std::uint32_t crc) {
  // By hand rather than through printf, whose code a plain run would otherwise page in just for
  // this line.
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text(8, '0');
  for (std::size_t i = 8; i-- > 0; crc >>= 4) text[i] = kDigits[crc & 0xFu];
  return text;
}

std::string FileCrcText(std::string_view name) {
  dos::FileCrcResult crc = dos::FileCrc32(name);
  return crc.error == 0 ? ChecksumText(crc.crc) : "FFFFFFFF";
}

std::string RunChecksumText(const GifFacts& facts, std::string_view gif_name,
                            std::optional<std::int64_t> file_size) {
  if (facts.branded) return facts.brand_text.substr(0, 8);
  // The walk already saw every byte up to the trailer; after trimming that is the whole file.
  if (facts.image_crc) {
    if (!file_size) {
      dos::FileSizeResult size = dos::GetFileSize(gif_name);
      if (size.error == 0) file_size = static_cast<std::int64_t>(size.size);
    }
    if (file_size == facts.image_size) return ChecksumText(*facts.image_crc);
  }
  return FileCrcText(gif_name);
}

void ShowProgramChecksum(std::string_view program_path, MessageSink& out) {
  out.ShowLine("\r\nCRC32 for " + std::string(program_path) + " is " + FileCrcText(program_path) +
               "h");
}

}  // namespace pixspec
