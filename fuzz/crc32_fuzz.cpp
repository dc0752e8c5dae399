// libFuzzer target for the CRC-32 that identifies members (the advertising CRC list, the GIF
// test, the duplicate checker): every engine the CPU runs gives the byte-table value, for any
// bytes, any split into pieces and any start address; the CRCs of two pieces combine into it.
//
// Input: one byte that picks where the bytes are cut in two and how far they are moved off their
// alignment, then the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dosservices/crc32.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view bytes = fuzz_support::AsBytes(data + 1, size - 1);
  // The same bytes at a start address 0-63 bytes past the input's own.
  const std::size_t shift = control & 0x3F;
  const std::string moved = std::string(shift, '\0') + std::string(bytes);
  const std::string_view shifted = std::string_view(moved).substr(shift);

  const std::uint32_t expected = dos::Crc32Reference(0, bytes.data(), bytes.size());
  Require(dos::Crc32(bytes) == expected && dos::Crc32(shifted) == expected,
          "the CRC is the byte-table value at any address");
  const std::size_t cut = bytes.size() * control / 255;
  Require(dos::Crc32Combine(dos::Crc32(bytes.substr(0, cut)), dos::Crc32(bytes.substr(cut)),
                            bytes.size() - cut) == expected,
          "the CRCs of the two pieces combine into the CRC of the whole");
  for (const dos::Crc32Engine engine : {dos::Crc32Engine::kTable, dos::Crc32Engine::kFold128,
                                        dos::Crc32Engine::kFold256, dos::Crc32Engine::kFold512}) {
    if (!dos::Crc32EngineRuns(engine)) continue;
    Require(dos::Crc32UpdateWith(engine, 0, shifted.data(), shifted.size()) == expected,
            "every engine gives the byte-table value");
    const std::uint32_t first = dos::Crc32UpdateWith(engine, 0, bytes.data(), cut);
    Require(dos::Crc32UpdateWith(engine, first, bytes.data() + cut, bytes.size() - cut) == expected,
            "every engine continues a CRC over a second piece");
  }
  return 0;
}
