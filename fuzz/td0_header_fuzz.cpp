// libFuzzer target for the header test of TD0 disk images (dos-tdcheck): any first bytes of a
// file get a verdict without a read past them.
//
// Checks: a passing header is 12 bytes or more with its signature; the CRC is linear over equal
// lengths, as a CRC without initial value or final XOR is; a header given its own CRC passes,
// and then fails once any one bit of bytes 2-9 is flipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "adapters/td0_header.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz_support::AsBytes(data, size);
  Require(!adapters::Td0HeaderValid(bytes) ||
              (bytes.size() >= 12 && (bytes.substr(0, 2) == "TD" || bytes.substr(0, 2) == "td")),
          "a passing header is 12 bytes or more with its signature");
  if (bytes.size() >= 20) {
    const std::string_view a = bytes.substr(0, 10);
    const std::string_view b = bytes.substr(10, 10);
    std::string both(10, '\0');
    for (std::size_t i = 0; i < both.size(); ++i) both[i] = static_cast<char>(a[i] ^ b[i]);
    Require(adapters::Td0Crc16(both) == (adapters::Td0Crc16(a) ^ adapters::Td0Crc16(b)),
            "the header CRC is linear");
  }
  if (bytes.size() < 12) return 0;

  std::string header(bytes.substr(0, 12));
  header.replace(0, 2, (data[0] & 1) != 0 ? "td" : "TD");
  const std::uint16_t crc = adapters::Td0Crc16(std::string_view(header).substr(0, 10));
  header[10] = static_cast<char>(crc & 0xFF);
  header[11] = static_cast<char>(crc >> 8);
  Require(adapters::Td0HeaderValid(header), "a header with its own CRC passes");
  const std::size_t bit = static_cast<unsigned char>(bytes[11]) % 64;
  header[2 + bit / 8] = static_cast<char>(header[2 + bit / 8] ^ (1 << (bit % 8)));
  Require(!adapters::Td0HeaderValid(header), "a header with one bit flipped fails");
  return 0;
}
