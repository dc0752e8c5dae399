#include "dosservices/crc32.h"

#include <isa-l/crc.h>

#include <array>

namespace dos {

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

}  // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t length) {
  if (length == 0) return crc;
  // ISA-L's folding with carry-less multiplication (chosen for the CPU at run time); its gzip
  // form applies the initial and final inversions itself, as this interface does.
  return crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), length);
}

std::uint32_t Crc32Reference(std::uint32_t crc, const void* data, std::size_t length) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t c = ~crc;
  for (std::size_t i = 0; i < length; ++i) c = (c >> 8) ^ kTable[(c ^ bytes[i]) & 0xFFu];
  return ~c;
}

}  // namespace dos
