// The picture's CRC-32 and its 8-digit checksum text; the "CRC" command.
//
//   CrcUpdate("abc", 0xFFFFFFFF) ^ 0xFFFFFFFF == 0x352441C2    ChecksumText(0xAB) == "000000AB"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pixspec/gif_walk.h"
#include "pixspec/message_sink.h"

namespace pixspec {

// CrcUpdate: the raw CRC register after the bytes (no start value, no final inversion).
std::uint32_t CrcUpdate(std::string_view bytes, std::uint32_t crc);

// ChecksumText: a finished CRC as 8 upper-case hexadecimal digits.
std::string ChecksumText(std::uint32_t crc);

// FileCrcText: the checksum text of a file's bytes; "FFFFFFFF" when it cannot be read.
std::string FileCrcText(std::string_view name);

// RunChecksumText: a branded picture's stored checksum (the first 8 characters of the brand
// text), else the file's own checksum. `file_size` is the file's present size when the caller
// knows it; otherwise the file is asked.
std::string RunChecksumText(const GifFacts& facts, std::string_view gif_name,
                            std::optional<std::int64_t> file_size = std::nullopt);

// ShowProgramChecksum: the "CRC" command's line for the program file.
void ShowProgramChecksum(std::string_view program_path, MessageSink& out);

}  // namespace pixspec
