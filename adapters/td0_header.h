// The header test of TD0 floppy-disk images.
//
// A TD0 image begins with a 12-byte header: "TD" (normal) or "td" (advanced compression), then
// volume sequence, check signature, version, data rate, drive type, stepping, DOS allocation
// flag and sides (one byte each), and at bytes 10-11 a little-endian CRC-16 of bytes 0-9
// (polynomial 0xA097, initial value 0, not reflected, no final XOR). A shorter file is bad.
#pragma once

#include <cstdint>
#include <string_view>

namespace adapters {

// Td0Crc16: the header CRC of some bytes (polynomial 0xA097, initial 0, not reflected).
std::uint16_t Td0Crc16(std::string_view bytes);

// Td0HeaderValid: true when the first 12 bytes of a file form a good TD0 header.
bool Td0HeaderValid(std::string_view first_bytes);

}  // namespace adapters
