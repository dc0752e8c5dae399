// The CRC list that scrc appends to and sift's advertising removal reads: one line per known
// file, its CRC-32 in upper-case hexadecimal without leading zeros, ",", and its name.
//
//   file word            CRC-32      list line
//   TEST.TXT             CBF43926    CBF43926,TEST.TXT
//   D:\ADS\BBSAD.TXT     0ABC1234    ABC1234,BBSAD.TXT
//   D:ZERO.BIN           00000000    0,ZERO.BIN
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tools {

enum class FileCrcStatus {
  kOk,
  kEmpty,       // the file has no bytes: there is nothing to identify it by
  kUnreadable,  // it could not be opened or a read failed part-way
};

struct FileCrcValue {
  FileCrcStatus status = FileCrcStatus::kUnreadable;
  std::uint32_t crc = 0;  // valid only with kOk
};

// CRC32: the ZIP CRC-32 of every byte of a DOS-named file, read in large blocks through the
// suite's fast CRC; no value for an empty or unreadable file.
FileCrcValue CRC32(std::string_view dos_name);

// CrcHex: the CRC as upper-case hexadecimal without leading zeros ("0" for zero).
std::string CrcHex(std::uint32_t crc);

// CrcListName: the name part of a file word, after its last "\", "/" or ":" (the whole word
// when it has none).
std::string CrcListName(std::string_view file_word);

// CrcListLine: the list line for a CRC and a file word, without its line end.
std::string CrcListLine(std::uint32_t crc, std::string_view file_word);

}  // namespace tools
