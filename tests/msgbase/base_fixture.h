// Message bases built byte by byte in the board's layout, independently of the code under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "msgbase/record.h"

namespace msgbase_test {

// ToRecord / Text: bytes as one record (zero-filled, cut at the record size) and back.
inline msgbase::Record ToRecord(std::string_view bytes) {
  msgbase::Record record{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  return record;
}

inline std::string Text(const msgbase::Record& record) {
  return std::string(record.begin(), record.end());
}

// Mbf: the MBF bytes of a whole number, worked out from the format's definition (exponent
// byte 129 + floor(log2 n), the bits below the leading one as the fraction).
inline std::string Mbf(std::uint32_t n) {
  if (n == 0) return std::string(4, '\0');
  int e = 0;
  while ((n >> (e + 1)) != 0) ++e;
  const std::uint32_t fraction = (n - (1u << e)) << (23 - e);
  return {static_cast<char>(fraction & 0xFF), static_cast<char>((fraction >> 8) & 0xFF),
          static_cast<char>((fraction >> 16) & 0x7F), static_cast<char>(129 + e)};
}

inline std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// BaseRecord1: record 1 with the three numbers and a recognisable rest (bytes 12-127 hold
// 12, 13, ... 127, so a byte moved or lost shows).
inline std::string BaseRecord1(std::uint32_t highest, std::uint32_t lowest, std::uint32_t active) {
  std::string record = Mbf(highest) + Mbf(lowest) + Mbf(active);
  for (int i = 12; i < 128; ++i) record += static_cast<char>(i);
  return record;
}

struct HeaderFields {
  std::uint32_t number = 1;
  std::uint8_t records = 2;
  std::string date = "03-05-96";
  std::string time = "14:07";
  std::string to = "JOHN DOE";
  std::string from = "SYSOP";
  std::string subject = "SIFTER - UPLOAD FAILURE";
  std::uint8_t active = 0xE1;
};

// HeaderRecord: a message header record as the board lays it out.
inline std::string HeaderRecord(const HeaderFields& f) {
  std::string r;
  r += '*';
  r += Mbf(f.number);
  r += std::string(4, '\0');  // reference number 0
  r += static_cast<char>(f.records);
  r += Padded(f.date, 8);
  r += Padded(f.time, 5);
  r += Padded(f.to, 25);
  r += std::string(4, '\0');  // reply date 0
  r += std::string(5, ' ');   // reply time
  r += ' ';                   // reply flag
  r += Padded(f.from, 25);
  r += Padded(f.subject, 25);
  r += std::string(12, ' ');  // password
  r += static_cast<char>(f.active);
  r += ' ';                  // echo flag
  r += std::string(6, ' ');  // reserved
  return r;
}

// TextRecords: stored text bytes padded with spaces to whole records (one more when whole).
inline std::string TextRecords(std::string_view stored) {
  std::string out(stored);
  out.append(128 - out.size() % 128, ' ');
  return out;
}

// ThreeMessageBase / ThreeMessageIndex: a base of three messages (numbers 1 to 3, lowest 1, a
// text record each) and its index, as a board leaves them.
inline std::string ThreeMessageBase() {
  std::string base = BaseRecord1(3, 1, 3);
  for (std::uint32_t n = 1; n <= 3; ++n) {
    base += HeaderRecord({.number = n, .records = 2, .to = "CALLER " + std::to_string(n)});
    base += TextRecords("message " + std::to_string(n) + "\xe3");
  }
  return base;
}

inline std::string ThreeMessageIndex() {
  return Mbf(2) + Mbf(4) + Mbf(6);
}

}  // namespace msgbase_test
