/*
 * Tests MessageHeader, the 128-byte header record of a message. Parse splits a record into fields
 * and ToRecord writes them back. PostedHeader fills the fields a posting sets, and MessageDate and
 * MessageTime turn a dos::DateTime into text. The tests round-trip every field, compare a posted
 * header with the fixture's HeaderRecord, check that long texts are cut to their widths, and check
 * the date and time formats.
 */
#include "msgbase/message_header.h"

#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"

namespace {

using msgbase::MessageHeader;
using msgbase_test::Text;
using msgbase_test::ToRecord;

TEST(MessageHeaderTest, ParsesEveryFieldAndWritesTheSameBytes) {
  // Every field different from its neighbours, including the ones posting never sets.
  std::string bytes;
  // Offsets: status 0, number 1-4, reference 5-8, record count 9, date 10-17, time 18-22, to
  // 23-47, reply date 48-51, reply time 52-56, reply flag 57, from 58-82, subject 83-107, password
  // 108-119, active 120, echo 121, reserved 122-127.
  bytes += '+';
  bytes += msgbase_test::Mbf(1234);
  bytes += msgbase_test::Mbf(1200);
  bytes += '\x07';
  bytes += "12-31-99";
  bytes += "23:59";
  // The bytes 0x80 and 0xFF inside a name must come through unchanged.
  bytes += msgbase_test::Padded("ALICE \x80\xff", 25);
  bytes += msgbase_test::Mbf(960101);
  bytes += "08:15";
  bytes += 'R';
  bytes += msgbase_test::Padded("BOB", 25);
  bytes += msgbase_test::Padded("A SUBJECT OF EXACTLY 25 C", 25);
  bytes += "SECRET      ";
  bytes += '\xe2';
  bytes += 'E';
  bytes += std::string("\x01\x02\x03\x04\x05\x00", 6);
  ASSERT_EQ(bytes.size(), 128u);

  const MessageHeader h = MessageHeader::Parse(ToRecord(bytes));
  EXPECT_EQ(h.status, '+');
  EXPECT_EQ(h.number.ToWhole(), 1234u);
  EXPECT_EQ(h.reference.ToWhole(), 1200u);
  EXPECT_EQ(h.record_count, 7);
  EXPECT_EQ(h.date, "12-31-99");
  EXPECT_EQ(h.time, "23:59");
  EXPECT_EQ(h.to, msgbase_test::Padded("ALICE \x80\xff", 25));
  EXPECT_EQ(h.reply_date.ToWhole(), 960101u);
  EXPECT_EQ(h.reply_time, "08:15");
  EXPECT_EQ(h.reply_flag, 'R');
  EXPECT_EQ(h.from, msgbase_test::Padded("BOB", 25));
  EXPECT_EQ(h.subject, "A SUBJECT OF EXACTLY 25 C");
  EXPECT_EQ(h.password, "SECRET      ");
  EXPECT_EQ(h.active_flag, 0xE2);
  EXPECT_EQ(h.echo_flag, 'E');
  EXPECT_EQ(h.reserved, std::string("\x01\x02\x03\x04\x05\x00", 6));
  // Writing the parsed header back must give the original 128 bytes exactly.
  EXPECT_EQ(Text(h.ToRecord()), bytes);
}

TEST(MessageHeaderTest, PostedHeaderLayout) {
  MessageHeader h = msgbase::PostedHeader("JOHN DOE", "SYSOP", "SIFTER - UPLOAD FAILURE",
                                          dos::DateTime{1996, 3, 5, 14, 7, 59});
  // The number is set to 1 here so the record matches HeaderRecord with its defaults.
  h.number = *msgbase::Mbf::FromWhole(1);
  EXPECT_EQ(Text(h.ToRecord()), msgbase_test::HeaderRecord({}));
}

TEST(MessageHeaderTest, TextFieldsAreCutToTheirWidths) {
  MessageHeader h = msgbase::PostedHeader(std::string(30, 'T'), std::string(26, 'F'),
                                          std::string(40, 'S'), dos::DateTime{});
  const std::string bytes = Text(h.ToRecord());
  // A to of 30 characters is cut to the 25-byte field at offset 23, so the reply date at 48 stays
  // four zero bytes. The from and subject fields are cut to 25 bytes the same way.
  EXPECT_EQ(bytes.substr(23, 25), std::string(25, 'T'));
  EXPECT_EQ(bytes.substr(48, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes.substr(58, 25), std::string(25, 'F'));
  EXPECT_EQ(bytes.substr(83, 25), std::string(25, 'S'));
  EXPECT_EQ(bytes.substr(108, 12), std::string(12, ' '));
}

TEST(MessageHeaderTest, DateAndTimeTexts) {
  struct Case {
    dos::DateTime when;
    std::string date;
    std::string time;
  } cases[] = {
      {{1996, 3, 5, 14, 7, 0}, "03-05-96", "14:07"},
      {{2000, 12, 31, 0, 0, 59}, "12-31-00", "00:00"},
      {{2026, 1, 9, 23, 59, 1}, "01-09-26", "23:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(msgbase::MessageDate(c.when), c.date);
    EXPECT_EQ(msgbase::MessageTime(c.when), c.time);
  }
}

}  // namespace
