/*
 * Converts record 1 of a message base between its raw record bytes and MessageBaseHeader. The
 * first twelve bytes become three MBF numbers and everything after is kept in rest byte for byte,
 * so Parse followed by ToRecord gives back the same record. The lock-mark test and WholeNumbers
 * both work on the parsed header.
 */
#include "msgbase/base_header.h"

#include <algorithm>
#include <string_view>

namespace msgbase {

namespace {

constexpr std::string_view kLockMark = "LOCKED";
// rest starts at record byte 12, so the mark at byte 16 is rest index 4.
constexpr std::size_t kLockMarkOffset = 16;

}  // namespace

MessageBaseHeader MessageBaseHeader::Parse(const Record& record) {
  const std::string_view bytes(record.data(), record.size());
  MessageBaseHeader header;
  header.highest = Mbf::FromBytes(bytes.substr(0, 4));
  header.lowest = Mbf::FromBytes(bytes.substr(4, 4));
  header.active = Mbf::FromBytes(bytes.substr(8, 4));
  std::copy(record.begin() + 12, record.end(), header.rest.begin());
  return header;
}

Record MessageBaseHeader::ToRecord() const {
  Record record{};
  std::copy(highest.bytes.begin(), highest.bytes.end(), record.begin());
  std::copy(lowest.bytes.begin(), lowest.bytes.end(), record.begin() + 4);
  std::copy(active.bytes.begin(), active.bytes.end(), record.begin() + 8);
  std::copy(rest.begin(), rest.end(), record.begin() + 12);
  return record;
}

bool MessageBaseHeader::CarriesLockMark() const {
  const std::string_view mark(rest.data() + (kLockMarkOffset - 12), kLockMark.size());
  return mark == kLockMark;
}

std::optional<BaseNumbers> WholeNumbers(const MessageBaseHeader& header) {
  const auto highest = header.highest.ToWhole();
  const auto lowest = header.lowest.ToWhole();
  const auto active = header.active.ToWhole();
  // All three must convert, or none is returned, so a caller never sees a mix of read and default
  // numbers.
  if (!highest || !lowest || !active) return std::nullopt;
  return BaseNumbers{*highest, *lowest, *active};
}

}  // namespace msgbase
