/*
 * Reads single fields out of the 144-byte PCBOARD.SYS record at fixed offsets and patches the
 * record in memory for a local run. Every accessor indexes the record directly. They rely on it
 * being the full length that PcboardSysRecord produces.
 */
#include "sift/boardfiles/pcboard_sys.h"

#include <cstdint>

namespace boardfiles {

namespace {

constexpr std::size_t kAlarmOffset = 6;
constexpr std::size_t kGraphicsOffset = 11;
constexpr std::size_t kNameOffset = 84;
constexpr std::size_t kNameWidth = 25;
constexpr std::size_t kNodeOffset = 111;
constexpr std::size_t kConferenceOffset = 142;

}  // namespace

std::string PcboardSysRecord(std::string_view file_bytes) {
  std::string record(file_bytes.substr(0, kPcboardSysLength));
  // Zero-filling makes every fixed offset below readable even for a short or empty file.
  record.resize(kPcboardSysLength, '\0');
  return record;
}

void ApplyLocalMode(std::string& record) {
  record[kGraphicsOffset] = 'Y';
  std::string name(kLocalUserName);
  // The name is blank-padded to exactly 25 characters, so the replace leaves the record at 144
  // bytes.
  name.resize(kNameWidth, ' ');
  record.replace(kNameOffset, kNameWidth, name);
}

bool AlarmOff(std::string_view record) {
  return record[kAlarmOffset] == '0';
}

bool GraphicsOn(std::string_view record) {
  return record[kGraphicsOffset] == 'Y';
}

std::string FullName(std::string_view record) {
  return std::string(record.substr(kNameOffset, kNameWidth));
}

int NodeNumber(std::string_view record) {
  // Read as unsigned so byte values above 127 give 128-255 rather than negatives.
  return static_cast<unsigned char>(record[kNodeOffset]);
}

int ConferenceNumber(std::string_view record) {
  const auto low = static_cast<unsigned char>(record[kConferenceOffset]);
  const auto high = static_cast<unsigned char>(record[kConferenceOffset + 1]);
  // Little-endian, then reinterpreted as signed: low 0x05, high 0x00 gives 5; low 0xFF, high 0xFF
  // gives -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace boardfiles
