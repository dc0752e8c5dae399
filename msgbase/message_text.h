// The text of a message as the base stores it: one byte stream cut into 128-byte records.
//
// Every line end is the single byte 227 (0xE3): a carriage return becomes 227, a line feed is
// dropped, every other byte (NUL, 0xFF, CP437) is kept. The last record is filled up with
// spaces; a text whose stored length is a multiple of 128 (none included) gets one more record
// of 128 spaces. So L stored bytes take L / 128 + 1 records.
//
//   "HI\r\n"           -> "HI" 0xE3 and 125 spaces           (1 record)
//   ""                 -> 128 spaces                          (1 record)
//   127 bytes + "\r\n" -> the 128 bytes and 128 spaces        (2 records)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace msgbase {

inline constexpr char kLineEndByte = '\xE3';

// The record-count byte of a header counts at most 255 records, the header included.
inline constexpr std::size_t kMaxTextRecords = 254;

// TextToRecords: the text records of a message whose text (lines ended by CR LF) is `text`.
std::string TextToRecords(std::string_view text);

// RecordsToText: the text of stored text records for reading: each 227 becomes "\n" and the
// spaces that fill up the end are dropped.
std::string RecordsToText(std::string_view records);

}  // namespace msgbase
