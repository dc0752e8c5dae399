// MessageHeader: the first record of every message, followed by its text records.
//
//   offset width content
//   0      1     message status ("*" for a message posted here)
//   1      4     message number, MBF
//   5      4     reference number, MBF
//   9      1     number of records of the message, header included (a byte value)
//   10     8     date, MM-DD-YY
//   18     5     time, HH:MM
//   23     25    addressee
//   48     4     reply date, MBF
//   52     5     reply time
//   57     1     reply flag
//   58     25    sender
//   83     25    subject
//   108    12    password
//   120    1     active flag (0xE1 for an active message)
//   121    1     echo flag
//   122    6     reserved
//
// Text fields are left-aligned and padded with spaces; a longer value is cut to the width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dosservices/clock.h"
#include "msgbase/mbf.h"
#include "msgbase/record.h"

namespace msgbase {

inline constexpr std::uint8_t kActiveMessage = 0xE1;

struct MessageHeader {
  char status = ' ';
  Mbf number;
  Mbf reference;
  std::uint8_t record_count = 0;
  std::string date;  // 8
  std::string time;  // 5
  std::string to;    // 25
  Mbf reply_date;
  std::string reply_time;  // 5
  char reply_flag = ' ';
  std::string from;      // 25
  std::string subject;   // 25
  std::string password;  // 12
  std::uint8_t active_flag = 0;
  char echo_flag = ' ';
  std::string reserved;  // 6

  // Parse: the fields of a header record, text fields at their full width as stored.
  static MessageHeader Parse(const Record& record);

  // ToRecord: the record, text fields padded with spaces or cut to their widths.
  Record ToRecord() const;

  bool operator==(const MessageHeader&) const = default;
};

// MessageDate: "MM-DD-YY" (the last two digits of the year): 5 March 1996 gives "03-05-96".
std::string MessageDate(const dos::DateTime& when);

// MessageTime: "HH:MM" on the 24-hour clock.
std::string MessageTime(const dos::DateTime& when);

// PostedHeader: the header of a new message: status "*", the given addressee, sender, subject
// and date and time, reference number and reply date 0, five spaces of reply time, a blank
// reply flag, twelve spaces of password, active flag 0xE1, a blank echo flag, six spaces
// reserved. The message number and the record count are filled in when it is appended.
MessageHeader PostedHeader(std::string_view to, std::string_view from, std::string_view subject,
                           const dos::DateTime& when);

}  // namespace msgbase
