// The sysop's two advertising lists, line by line.
//
// CRC list (crcpath=, written by scrc): comma-separated fields, a CRC-32 in upper-case
// hexadecimal without leading zeros and the file's name for the sysop's information. Leading
// blanks of a field are skipped and a field may be enclosed in double quotes; the CRC keeps 8
// characters, the name 12.
//
//   "1A2B3C,AD.TXT"          -> {"1A2B3C", "AD.TXT"}
//   " \"DEADBEEF\" , \"X.NFO\"" -> {"DEADBEEF", "X.NFO"}
//
// Name list (lstpath=): one name per line, DOS wildcards allowed, cut to 12 characters and then
// trimmed of blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sift {

// Lists longer than this end the run in the error report.
inline constexpr std::size_t kMaxAdvertisingListLines = 5000;

struct CrcListEntry {
  std::string crc;   // at most 8 characters, without surrounding blanks
  std::string name;  // at most 12 characters
};

// ParseCrcListLine: the two fields of a CRC-list line (empty fields when missing).
CrcListEntry ParseCrcListLine(std::string_view line);

// CrcHexText: a CRC-32 as the list writes it: upper-case hexadecimal without leading zeros.
std::string CrcHexText(std::uint32_t crc);

// NameListEntry: a name-list line cut to 12 characters, without surrounding blanks.
std::string NameListEntry(std::string_view line);

}  // namespace sift
