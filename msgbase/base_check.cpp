#include "msgbase/base_check.h"

#include <map>
#include <string>

#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"
#include "msgbase/mbf.h"
#include "msgbase/message_index.h"
#include "msgbase/record.h"

namespace msgbase {

namespace {

using std::to_string;

struct WalkedMessage {
  std::uint32_t record = 0;
  bool active = false;
};

class BaseReader {
 public:
  explicit BaseReader(dos::DosFile& file) : file_(file) {}

  // Records: `count` whole records from record `first`, or fewer at the end of the file.
  std::string Records(std::uint32_t first, std::uint64_t count) {
    std::string bytes(count * kRecordSize, '\0');
    int error = file_.Seek(RecordOffset(first));
    std::size_t got = 0;
    if (error == dos::kOk) got = file_.Read(bytes.data(), bytes.size(), error);
    bytes.resize(got - got % kRecordSize);
    return bytes;
  }

  std::optional<Record> At(std::uint32_t number) {
    const std::string bytes = Records(number, 1);
    if (bytes.size() != kRecordSize) return std::nullopt;
    Record record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
  }

 private:
  dos::DosFile& file_;
};

std::string Field(const char* name, const Mbf& value) {
  return std::string("record 1: the ") + name + " is no whole number (MBF bytes " +
         to_string(value.bytes[0]) + " " + to_string(value.bytes[1]) + " " +
         to_string(value.bytes[2]) + " " + to_string(value.bytes[3]) + ")";
}

void CheckIndex(std::string_view base_path, BaseReader& reader, std::uint64_t whole_records,
                const BaseNumbers& numbers, const std::map<std::uint32_t, WalkedMessage>& by_number,
                CheckReport& report) {
  const std::string index_path = IndexPath(base_path);
  const dos::ReadFileResult index = dos::ReadWholeFile(index_path);
  if (index.error != dos::kOk) {
    if (report.active_messages > 0 || index.error != dos::kFileNotFound) {
      report.problems.push_back("index " + index_path + " cannot be read (DOS error " +
                                to_string(index.error) + ")");
    }
    return;
  }
  const std::string_view entries = index.bytes;
  if (entries.size() % kIndexEntrySize != 0) {
    report.problems.push_back("index length " + to_string(entries.size()) + " is no multiple of 4");
  }
  for (std::uint64_t at = 0; at + kIndexEntrySize <= entries.size(); at += kIndexEntrySize) {
    const Mbf entry = Mbf::FromBytes(entries.substr(at, kIndexEntrySize));
    if (entry == Mbf{}) continue;
    const std::uint64_t number = numbers.lowest + at / kIndexEntrySize;
    const std::string what = "index entry of message " + to_string(number);
    const std::optional<std::uint32_t> record = entry.ToWhole();
    if (!record) {
      report.problems.push_back(what + " is no whole number");
      continue;
    }
    if (number > numbers.highest) {
      report.problems.push_back(what + " lies above the highest number " +
                                to_string(numbers.highest));
      continue;
    }
    if (*record < 2 || *record > whole_records) {
      report.problems.push_back(what + " points at record " + to_string(*record) +
                                ", outside the messages");
      continue;
    }
    const std::optional<Record> target = reader.At(*record);
    const std::optional<std::uint32_t> held =
        target ? MessageHeader::Parse(*target).number.ToWhole() : std::nullopt;
    if (held != number) {
      report.problems.push_back(
          what + " points at record " + to_string(*record) + ", which holds " +
          (held ? "message " + to_string(*held) : std::string("no message header")));
    }
  }
  for (const auto& [number, message] : by_number) {
    if (!message.active) continue;
    const std::optional<std::uint64_t> offset = IndexEntryOffset(number, numbers.lowest);
    if (!offset) continue;  // reported by the walk as below the lowest number
    // A wrong non-zero entry is reported above, from the entry's side.
    const bool has_entry = *offset + kIndexEntrySize <= entries.size() &&
                           Mbf::FromBytes(entries.substr(*offset, kIndexEntrySize)) != Mbf{};
    if (!has_entry) {
      report.problems.push_back("message " + to_string(number) + " at record " +
                                to_string(message.record) + " has no index entry");
    }
  }
}

}  // namespace

CheckReport CheckBase(std::string_view base_path, const MessageVisitor& visit) {
  CheckReport report;
  auto [open_error, file] = dos::DosFile::Open(base_path, dos::DosFile::Mode::kRead);
  if (open_error != dos::kOk) {
    report.open_error = open_error;
    return report;
  }
  BaseReader reader(file);
  const std::uint64_t length = file.Size();
  if (length < kRecordSize) {
    report.problems.push_back("the base is " + to_string(length) +
                              " bytes long, shorter than record 1");
    return report;
  }
  if (length % kRecordSize != 0) {
    report.problems.push_back("the base length " + to_string(length) + " is no multiple of 128");
  }
  const std::uint64_t whole_records = length / kRecordSize;
  const MessageBaseHeader header = MessageBaseHeader::Parse(*reader.At(1));
  report.numbers = WholeNumbers(header);
  if (!header.highest.ToWhole()) report.problems.push_back(Field("highest number", header.highest));
  if (!header.lowest.ToWhole()) report.problems.push_back(Field("lowest number", header.lowest));
  if (!header.active.ToWhole()) report.problems.push_back(Field("active count", header.active));

  std::map<std::uint32_t, WalkedMessage> by_number;
  std::uint32_t highest_found = 0;
  std::uint64_t record = 2;
  while (record <= whole_records) {
    const auto here = static_cast<std::uint32_t>(record);
    const MessageHeader message = MessageHeader::Parse(*reader.At(here));
    const std::string where = "record " + to_string(here) + ": ";
    const std::optional<std::uint32_t> number = message.number.ToWhole();
    if (!number || *number == 0) {
      report.problems.push_back(where + "no message header (the walk stops here)");
      break;
    }
    const std::string what = where + "message " + to_string(*number);
    if (message.record_count < 2) {
      report.problems.push_back(what + " has record count " + to_string(message.record_count) +
                                " (the walk stops here)");
      break;
    }
    const std::uint64_t next = record + message.record_count;
    if (next > whole_records + 1) {
      report.problems.push_back(what + " has " + to_string(message.record_count) +
                                " records, past the end of the base");
    }
    const bool active = message.active_flag == kActiveMessage;
    ++report.messages;
    if (active) ++report.active_messages;
    highest_found = std::max(highest_found, *number);
    if (auto [it, fresh] = by_number.try_emplace(*number, WalkedMessage{here, active}); !fresh) {
      report.problems.push_back(what + " was already found at record " +
                                to_string(it->second.record));
    }
    if (report.numbers && *number < report.numbers->lowest) {
      report.problems.push_back(what + " lies below the lowest number " +
                                to_string(report.numbers->lowest));
    }
    if (report.numbers && *number > report.numbers->highest) {
      report.problems.push_back(what + " lies above the highest number " +
                                to_string(report.numbers->highest));
    }
    if (visit) {
      StoredMessage stored;
      stored.record = here;
      stored.header = message;
      stored.text_records = reader.Records(here + 1, message.record_count - 1u);
      visit(stored);
    }
    record = next;
  }

  if (report.numbers) {
    const BaseNumbers& numbers = *report.numbers;
    if (report.messages > 0 && numbers.highest > highest_found) {
      report.problems.push_back("record 1: highest number " + to_string(numbers.highest) +
                                ", but the highest message is " + to_string(highest_found));
    }
    if (numbers.active != report.active_messages) {
      report.problems.push_back("record 1: active count " + to_string(numbers.active) + ", but " +
                                to_string(report.active_messages) + " messages are active");
    }
    CheckIndex(base_path, reader, whole_records, numbers, by_number, report);
  }
  return report;
}

}  // namespace msgbase
