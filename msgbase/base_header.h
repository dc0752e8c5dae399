// MessageBaseHeader: record 1 of a message base.
//
//   bytes   content
//   0-3     highest message number, MBF
//   4-7     lowest message number, MBF
//   8-11    number of active messages, MBF
//   12-127  the rest of the board's header data, kept exactly as read; older boards write
//           "LOCKED" at bytes 16-21 while they write to the base
#pragma once

#include <array>
#include <optional>

#include "msgbase/mbf.h"
#include "msgbase/record.h"

namespace msgbase {

struct MessageBaseHeader {
  Mbf highest;
  Mbf lowest;
  Mbf active;
  std::array<char, kRecordSize - 12> rest{};  // bytes 12-127

  // Parse: the fields of record 1.
  static MessageBaseHeader Parse(const Record& record);

  // ToRecord: record 1 with these fields; parsing a record and writing it back gives it unchanged.
  Record ToRecord() const;

  // CarriesLockMark: whether bytes 16-21 read "LOCKED" (another board is writing the base).
  bool CarriesLockMark() const;

  bool operator==(const MessageBaseHeader&) const = default;
};

// BaseNumbers: the three numbers of record 1 as whole numbers.
struct BaseNumbers {
  std::uint32_t highest = 0;
  std::uint32_t lowest = 0;
  std::uint32_t active = 0;
  bool operator==(const BaseNumbers&) const = default;
};

// WholeNumbers: the three numbers, or nothing when one is not a whole number below 2^24.
std::optional<BaseNumbers> WholeNumbers(const MessageBaseHeader& header);

}  // namespace msgbase
