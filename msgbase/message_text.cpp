/*
 * Converts message text between CR LF lines and the stored record stream with 227 as the line end.
 * Text is padded to whole records when stored and trimmed when read.
 */
#include "msgbase/message_text.h"

#include "dosservices/trim.h"
#include "msgbase/record.h"

namespace msgbase {

std::string TextToRecords(std::string_view text) {
  std::string stored;
  stored.reserve(text.size() + kRecordSize);
  for (char c : text) {
    if (c == '\n') continue;
    stored.push_back(c == '\r' ? kLineEndByte : c);
  }
  // A length that is already a multiple of 128 gets 128 spaces, never none: 256 bytes become 384.
  stored.append(kRecordSize - stored.size() % kRecordSize, ' ');
  return stored;
}

std::string RecordsToText(std::string_view records) {
  records = dos::TrimTrailing(records);
  std::string text;
  text.reserve(records.size());
  for (char c : records) text.push_back(c == kLineEndByte ? '\n' : c);
  return text;
}

}  // namespace msgbase
