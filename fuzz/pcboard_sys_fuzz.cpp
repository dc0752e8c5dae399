// libFuzzer target for PCBOARD.SYS, the board's door record: any file, short or long, as the run
// reads it at start.
//
// Checks: the record is always 144 bytes, the input's first ones then zeros; the fields stay in
// their ranges; local mode changes the graphics byte and the name and nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "sift/boardfiles/pcboard_sys.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz_support::AsBytes(data, size);
  const std::string record = boardfiles::PcboardSysRecord(bytes);
  Require(record.size() == boardfiles::kPcboardSysLength, "the record is 144 bytes");
  for (std::size_t i = 0; i < record.size(); ++i) {
    Require(record[i] == (i < bytes.size() ? bytes[i] : '\0'),
            "the record is the file's first bytes, then zeros");
  }

  const int node = boardfiles::NodeNumber(record);
  const int conference = boardfiles::ConferenceNumber(record);
  Require(node >= 0 && node <= 255 && conference >= -32768 && conference <= 32767 &&
              boardfiles::FullName(record).size() == 25,
          "the node is a byte, the conference 16 bits and the name 25 characters");

  std::string local = record;
  boardfiles::ApplyLocalMode(local);
  Require(local.size() == record.size() && boardfiles::GraphicsOn(local) &&
              boardfiles::FullName(local) == "SYSOP LOCAL MODE         ",
          "local mode sets graphics and the local user's name");
  Require(boardfiles::NodeNumber(local) == node &&
              boardfiles::ConferenceNumber(local) == conference &&
              boardfiles::AlarmOff(local) == boardfiles::AlarmOff(record),
          "local mode keeps node, conference and alarm");
  for (std::size_t i = 0; i < record.size(); ++i) {
    const bool changed = i == 11 || (i >= 84 && i < 84 + 25);
    Require(changed || local[i] == record[i], "local mode changes no other byte");
  }
  return 0;
}
