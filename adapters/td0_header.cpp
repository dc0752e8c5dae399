/*
 * Checks a TD0 header by computing a CRC-16 over bytes 0-9, bit by bit with the high bit first,
 * and comparing it with bytes 10-11.
 */
#include "adapters/td0_header.h"

namespace adapters {

std::uint16_t Td0Crc16(std::string_view bytes) {
  std::uint16_t crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(c) << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0xA097)
                           : static_cast<std::uint16_t>(crc << 1);
    }
  }
  return crc;
}

bool Td0HeaderValid(std::string_view b) {
  if (b.size() < 12) return false;
  std::string_view signature = b.substr(0, 2);
  if (signature != "TD" && signature != "td") return false;
  // The stored value is little-endian: bytes 0x34 then 0x12 give 0x1234.
  const std::uint16_t stored = static_cast<std::uint8_t>(b[10]) |
                               static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[11]) << 8);
  return Td0Crc16(b.substr(0, 10)) == stored;
}

}  // namespace adapters
