// The suite's one CRC-32: the ZIP CRC (reflected polynomial 0xEDB88320, initial value and final
// XOR 0xFFFFFFFF). Crc32Update is the fast one; Crc32Reference is the plain byte-table form that
// the tests hold it against. Check value: Crc32("123456789") == 0xCBF43926.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dos {

// Crc32Update: continues a CRC over more bytes; start with 0 (the finished CRC of nothing).
std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t length);

// Crc32: the CRC of one buffer.
inline std::uint32_t Crc32(std::string_view bytes) {
  return Crc32Update(0, bytes.data(), bytes.size());
}

// Crc32Combine: the CRC of two byte strings one after the other, from the CRC of each and the
// length of the second, so that the parts of a long file can be summed apart.
std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_length);

// Crc32Reference: the same value computed byte by byte with the 256-entry table.
std::uint32_t Crc32Reference(std::uint32_t crc, const void* data, std::size_t length);

// Crc32Engine: the ways Crc32Update can compute, from the plain table to 512-bit folding; it uses
// the last one the CPU runs. Crc32UpdateWith computes with a given one (Crc32Update where the CPU
// cannot run it), so that the tests hold every engine the machine has against the reference, not
// only the one this machine would pick.
enum class Crc32Engine { kTable, kFold128, kFold256, kFold512 };
bool Crc32EngineRuns(Crc32Engine engine);
std::uint32_t Crc32UpdateWith(Crc32Engine engine, std::uint32_t crc, const void* data,
                              std::size_t length);

}  // namespace dos
