/*
 * Converts IEEE single floats to and from 4-byte MBF by moving the sign from bit 31 into bit 7 of
 * byte 2 and shifting the exponent by 2. The whole-number forms are built on the float ones, so
 * FromWhole and ToWhole follow the same rules for zero and range.
 */
#include "msgbase/mbf.h"

#include <bit>
#include <cmath>

namespace msgbase {

std::optional<Mbf> Mbf::FromFloat(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  // Zero and the denormals give four zero bytes, and the sign is dropped.
  if (exponent == 0) return Mbf{};
  // An IEEE exponent field of 254 or 255 would need an MBF exponent byte above 255.
  if (exponent + 2 > 0xFF) return std::nullopt;
  Mbf out;
  out.bytes[0] = static_cast<std::uint8_t>(bits);
  out.bytes[1] = static_cast<std::uint8_t>(bits >> 8);
  // Byte 2 takes the top 7 fraction bits and the sign in bit 7: 3.0f is 0x40400000, so byte 2 is
  // 0x40 and exponent 128 becomes byte 3 0x82.
  out.bytes[2] = static_cast<std::uint8_t>(((bits >> 16) & 0x7F) | ((bits >> 24) & 0x80));
  out.bytes[3] = static_cast<std::uint8_t>(exponent + 2);
  return out;
}

std::optional<Mbf> Mbf::FromWhole(std::uint32_t value) {
  if (value >= kMbfWholeLimit) return std::nullopt;
  return FromFloat(static_cast<float>(value));
}

Mbf Mbf::FromBytes(std::string_view bytes) {
  Mbf out;
  for (std::size_t i = 0; i < out.bytes.size(); ++i) {
    out.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
  }
  return out;
}

float Mbf::ToFloat() const {
  // An exponent byte of 0, 1 or 2 would leave an IEEE exponent field of zero or below, so it reads
  // as 0.
  if (bytes[3] <= 2) return 0.0f;
  const std::uint32_t bits = (static_cast<std::uint32_t>(bytes[2] & 0x80) << 24) |
                             (static_cast<std::uint32_t>(bytes[3] - 2) << 23) |
                             (static_cast<std::uint32_t>(bytes[2] & 0x7F) << 16) |
                             (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
  return std::bit_cast<float>(bits);
}

std::optional<std::uint32_t> Mbf::ToWhole() const {
  const float value = ToFloat();
  // An MBF exponent of 255 gives an IEEE infinity or NaN; neither passes the range test.
  if (!(value >= 0.0f && value < static_cast<float>(kMbfWholeLimit))) return std::nullopt;
  // A value such as 2.5 lies in range but is refused here because it has a fraction.
  if (std::trunc(value) != value) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace msgbase
