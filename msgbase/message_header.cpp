/*
 * Maps the 128-byte message header record to MessageHeader and back. Text fields use an offset and
 * width table, and the single bytes and MBF numbers use fixed offsets. Parse and ToRecord share
 * these offsets, and Parse keeps each text field at its full stored width, so a parsed record
 * written back gives the same bytes. PostedHeader builds a new message's header from the date and
 * time helpers, with the MBF numbers left at zero.
 */
#include "msgbase/message_header.h"

#include <algorithm>
#include <cstdio>

namespace msgbase {

namespace {

struct Field {
  std::size_t offset;
  std::size_t width;
};

// Offsets and widths follow the header table; the bytes between these fields are read and written
// one by one in Parse and ToRecord.
constexpr Field kDate{10, 8};
constexpr Field kTime{18, 5};
constexpr Field kTo{23, 25};
constexpr Field kReplyTime{52, 5};
constexpr Field kFrom{58, 25};
constexpr Field kSubject{83, 25};
constexpr Field kPassword{108, 12};
constexpr Field kReserved{122, 6};

std::string TextAt(const Record& record, Field field) {
  return std::string(record.data() + field.offset, field.width);
}

void PutText(Record& record, Field field, std::string_view text) {
  // A longer value is cut to the width. A shorter one is padded with spaces, so the field never
  // keeps the zero bytes of the fresh record.
  text = text.substr(0, std::min(text.size(), field.width));
  auto out = std::copy(text.begin(), text.end(), record.begin() + field.offset);
  std::fill(out, record.begin() + field.offset + field.width, ' ');
}

void PutMbf(Record& record, std::size_t offset, const Mbf& value) {
  std::copy(value.bytes.begin(), value.bytes.end(), record.begin() + offset);
}

Mbf MbfAt(const Record& record, std::size_t offset) {
  return Mbf::FromBytes(std::string_view(record.data() + offset, 4));
}

std::string TwoDigits(int value) {
  char text[16];
  // %02d gives one-digit values a leading zero, so 5 becomes "05".
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

MessageHeader MessageHeader::Parse(const Record& record) {
  MessageHeader header;
  header.status = record[0];
  header.number = MbfAt(record, 1);
  header.reference = MbfAt(record, 5);
  // The count is read as an unsigned byte, so it lies between 0 and 255.
  header.record_count = static_cast<std::uint8_t>(record[9]);
  header.date = TextAt(record, kDate);
  header.time = TextAt(record, kTime);
  header.to = TextAt(record, kTo);
  header.reply_date = MbfAt(record, 48);
  header.reply_time = TextAt(record, kReplyTime);
  header.reply_flag = record[57];
  header.from = TextAt(record, kFrom);
  header.subject = TextAt(record, kSubject);
  header.password = TextAt(record, kPassword);
  header.active_flag = static_cast<std::uint8_t>(record[120]);
  header.echo_flag = record[121];
  header.reserved = TextAt(record, kReserved);
  return header;
}

Record MessageHeader::ToRecord() const {
  Record record{};
  record[0] = status;
  PutMbf(record, 1, number);
  PutMbf(record, 5, reference);
  record[9] = static_cast<char>(record_count);
  PutText(record, kDate, date);
  PutText(record, kTime, time);
  PutText(record, kTo, to);
  PutMbf(record, 48, reply_date);
  PutText(record, kReplyTime, reply_time);
  record[57] = reply_flag;
  PutText(record, kFrom, from);
  PutText(record, kSubject, subject);
  PutText(record, kPassword, password);
  record[120] = static_cast<char>(active_flag);
  record[121] = echo_flag;
  PutText(record, kReserved, reserved);
  return record;
}

std::string MessageDate(const dos::DateTime& when) {
  // year % 100 keeps the last two digits: 1996 gives "96" and 2005 gives "05".
  return TwoDigits(when.month) + "-" + TwoDigits(when.day) + "-" + TwoDigits(when.year % 100);
}

std::string MessageTime(const dos::DateTime& when) {
  return TwoDigits(when.hour) + ":" + TwoDigits(when.minute);
}

MessageHeader PostedHeader(std::string_view to, std::string_view from, std::string_view subject,
                           const dos::DateTime& when) {
  MessageHeader header;
  header.status = '*';
  // The count of 2 covers the header and one text record.
  header.record_count = 2;
  header.date = MessageDate(when);
  header.time = MessageTime(when);
  header.to = std::string(to);
  header.reply_time = std::string(5, ' ');
  header.reply_flag = ' ';
  header.from = std::string(from);
  header.subject = std::string(subject);
  header.password = std::string(12, ' ');
  // 0xE1 is the flag that marks a message as active.
  header.active_flag = kActiveMessage;
  header.echo_flag = ' ';
  header.reserved = std::string(6, ' ');
  return header;
}

}  // namespace msgbase
