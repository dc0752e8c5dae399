/*
 * Parses record 1 into a MessageBaseHeader and checks its three MBF numbers, both one by one
 * through ToWhole and together through WholeNumbers. ToRecord must give back the exact input
 * bytes, including the unused ones. Bytes that are no whole number are kept, and WholeNumbers
 * reports them as nullopt. The lock mark counts only as "LOCKED" in capitals at bytes 16-21.
 */
#include "msgbase/base_header.h"

#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"

namespace {

using msgbase::MessageBaseHeader;
using msgbase_test::Text;
using msgbase_test::ToRecord;

TEST(MessageBaseHeaderTest, FieldsAndUnusedBytesKeptExactly) {
  const std::string bytes = msgbase_test::BaseRecord1(400, 17, 380);
  const MessageBaseHeader header = MessageBaseHeader::Parse(ToRecord(bytes));
  EXPECT_EQ(header.highest.ToWhole(), 400u);
  EXPECT_EQ(header.lowest.ToWhole(), 17u);
  EXPECT_EQ(header.active.ToWhole(), 380u);
  EXPECT_EQ(msgbase::WholeNumbers(header), (msgbase::BaseNumbers{400, 17, 380}));
  EXPECT_EQ(Text(header.ToRecord()), bytes);
  EXPECT_FALSE(header.CarriesLockMark());
}

TEST(MessageBaseHeaderTest, GarbageNumbersAreKeptAndReported) {
  std::string bytes = msgbase_test::BaseRecord1(5, 1, 5);
  // Overwrites the lowest number, bytes 4-7, with bytes that form no whole number.
  bytes.replace(4, 4, "\xff\xfe\xfd\xfc");
  const MessageBaseHeader header = MessageBaseHeader::Parse(ToRecord(bytes));
  EXPECT_EQ(msgbase::WholeNumbers(header), std::nullopt);
  EXPECT_EQ(Text(header.ToRecord()), bytes);
}

TEST(MessageBaseHeaderTest, LockMarkAtBytes16To21) {
  struct Case {
    std::size_t at;
    std::string mark;
    bool locked;
  } cases[] = {
      {16, "LOCKED", true},  {16, "locked", false}, {15, "LOCKED", false},
      {17, "LOCKED", false}, {16, "LOCKE ", false},
  };
  // Lower case, a shift of one byte either way, or a space in place of the last letter leaves no
  // lock mark.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + " " + c.mark);
    std::string bytes = msgbase_test::BaseRecord1(0, 0, 0);
    bytes.replace(c.at, c.mark.size(), c.mark);
    EXPECT_EQ(MessageBaseHeader::Parse(ToRecord(bytes)).CarriesLockMark(), c.locked);
  }
}

}  // namespace
