// Microsoft Binary Format single precision: the 4-byte numbers of the message base and index.
//
// Little-endian: byte 3 is the exponent, byte 2 bit 7 the sign, byte 2 bits 0-6 with bytes 1
// and 0 the 23-bit fraction. From IEEE single precision the sign and fraction are kept and the
// exponent becomes the IEEE biased exponent + 2; an IEEE exponent field of 0 (zero and the
// denormals) gives four zero bytes. Back, an MBF exponent byte of 0, 1 or 2 reads as 0.
//
//   value   bytes 0..3
//   0       00 00 00 00
//   1       00 00 00 81
//   2       00 00 00 82
//   3       00 00 40 82
//   -1      00 00 80 81
//   400     00 00 48 89
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace msgbase {

// Whole numbers below 2^24 convert exactly; message numbers and record numbers stay below it.
inline constexpr std::uint32_t kMbfWholeLimit = 1u << 24;

struct Mbf {
  std::array<std::uint8_t, 4> bytes{};

  // FromFloat: the MBF form of an IEEE value; nothing for infinity, NaN and the values whose
  // exponent does not fit (2^127 and above in magnitude).
  static std::optional<Mbf> FromFloat(float value);

  // FromWhole: the MBF form of a whole number; nothing from 2^24 up (it would not be exact).
  static std::optional<Mbf> FromWhole(std::uint32_t value);

  // FromBytes: the 4 bytes at the start of `bytes` (which holds at least 4).
  static Mbf FromBytes(std::string_view bytes);

  // ToFloat: the IEEE value.
  float ToFloat() const;

  // ToWhole: the value when it is a whole number from 0 to 2^24 - 1, else nothing (garbage).
  std::optional<std::uint32_t> ToWhole() const;

  bool operator==(const Mbf&) const = default;
};

}  // namespace msgbase
