// CheckBase: reads a message base and its index and reports every disagreement. Read only; a
// FIFO or device in the place of the base or the index is refused without being opened.
//
// First every reason why a posting would refuse the base (next_posting.h), in the same words,
// and what an interrupted posting left past the last message, with what to do about it. The
// walk starts at record 2 and steps from header to header by the record counts; it must end
// exactly at the end of the messages (the end of the file, or where a leftover begins). Then:
//   - every message number is a whole number, appears once, lies between the lowest and the
//     highest number of record 1, and the highest number is that of the highest message;
//   - the active count of record 1 is the number of headers with the active flag 0xE1;
//   - every non-zero index entry points at a header that carries its message number, and every
//     active message has the index entry pointing at it.
// A header whose number the index gives to another header of that number is what an
// interrupted posting left behind: it is named as such once and otherwise not counted.
// Each problem is one line of text; a clean base gives none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/base_header.h"
#include "msgbase/message_header.h"

namespace msgbase {

struct StoredMessage {
  std::uint32_t record = 0;  // the header's record number
  MessageHeader header;
  std::string text_records;  // the text records (as many as fit in the file)
};

struct CheckReport {
  int open_error = 0;  // DOS error when the base could not be opened; nothing else is then set
  std::optional<BaseNumbers> numbers;  // record 1, when it is there and whole
  std::uint32_t messages = 0;          // headers found by the walk
  std::uint32_t active_messages = 0;
  std::vector<std::string> problems;

  bool clean() const { return open_error == 0 && problems.empty(); }
};

using MessageVisitor = std::function<void(const StoredMessage&)>;

// CheckBase: checks the base at the DOS path `base_path` against its index; `visit`, when
// given, sees every message of the walk in file order, its text included.
CheckReport CheckBase(std::string_view base_path, const MessageVisitor& visit = {});

}  // namespace msgbase
