// PCBOARD.SYS: the door information record that the BBS writes before it runs sift.
//
// One fixed record of 144 bytes; a shorter file reads as zero bytes for the missing part. Only
// these fields are used (offsets from 0):
//
//   offset  width  use
//     6       2    alarm: the bell is off only when the first character is "0"
//    11       1    graphics: "Y" means ANSI colour
//    84      25    the caller's full name, blank-padded
//   111       1    node number as a byte value 0-255
//   142       2    current conference number, 16-bit little-endian, signed
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace boardfiles {

inline constexpr std::size_t kPcboardSysLength = 144;
inline constexpr std::string_view kLocalUserName = "SYSOP LOCAL MODE";

// PcboardSysRecord: the first 144 bytes of the file, zero-filled when it is shorter.
std::string PcboardSysRecord(std::string_view file_bytes);

// ApplyLocalMode: the in-memory changes of a local run: graphics "Y" and the name
// "SYSOP LOCAL MODE"; the file itself is never written.
void ApplyLocalMode(std::string& record);

// AlarmOff: the first alarm character is "0".
bool AlarmOff(std::string_view record);

// GraphicsOn: the graphics character is "Y".
bool GraphicsOn(std::string_view record);

// FullName: the 25 characters of the caller's name.
std::string FullName(std::string_view record);

// NodeNumber: the node byte, 0-255.
int NodeNumber(std::string_view record);

// ConferenceNumber: the current conference, a signed 16-bit number.
int ConferenceNumber(std::string_view record);

}  // namespace boardfiles
