#include "msgbase/base_check.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"
#include "msgbase/mbf.h"
#include "msgbase/message_index.h"
#include "msgbase/record.h"

namespace msgbase {

namespace {

using std::to_string;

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

struct WalkedMessage {
  std::uint32_t record = 0;
  std::uint32_t number = 0;
  bool active = false;
};

// The index as read; entries that are missing or zero read as no record.
struct IndexFile {
  std::string path;
  int error = 0;
  std::string entries;

  std::optional<std::uint32_t> RecordOf(std::uint32_t number, std::uint32_t lowest) const {
    if (error != dos::kOk) return std::nullopt;
    const std::optional<std::uint64_t> offset = IndexEntryOffset(number, lowest);
    if (!offset || *offset + kIndexEntrySize > entries.size()) return std::nullopt;
    const Mbf entry = Mbf::FromBytes(std::string_view(entries).substr(*offset, kIndexEntrySize));
    if (entry == Mbf{}) return std::nullopt;
    return entry.ToWhole();
  }
};

// Walk: the headers from record 2 on, stepping by their record counts.
std::vector<WalkedMessage> Walk(BaseReader& reader, std::uint64_t whole_records,
                                const MessageVisitor& visit, CheckReport& report) {
  std::vector<WalkedMessage> walked;
  std::uint64_t record = 2;
  while (record <= whole_records) {
    const auto here = static_cast<std::uint32_t>(record);
    const std::string where = "record " + to_string(here) + ": ";
    const std::optional<Record> stored_header = reader.At(here);
    if (!stored_header) {
      report.problems.push_back(where + "cannot be read (the walk stops here)");
      break;
    }
    const MessageHeader message = MessageHeader::Parse(*stored_header);
    const std::optional<std::uint32_t> number = message.number.ToWhole();
    if (!number || *number == 0) {
      report.problems.push_back(where + "no message header (the walk stops here)");
      break;
    }
    if (message.record_count < 2) {
      report.problems.push_back(where + "message " + to_string(*number) + " has record count " +
                                to_string(message.record_count) + " (the walk stops here)");
      break;
    }
    const std::uint64_t next = record + message.record_count;
    if (next > whole_records + 1) {
      report.problems.push_back(where + "message " + to_string(*number) + " has " +
                                to_string(message.record_count) +
                                " records, past the end of the base");
    }
    walked.push_back({here, *number, message.active_flag == kActiveMessage});
    if (visit) {
      StoredMessage stored;
      stored.record = here;
      stored.header = message;
      stored.text_records = reader.Records(here + 1, message.record_count - 1u);
      visit(stored);
    }
    record = next;
  }
  return walked;
}

// CheckMessages: numbers, repeats and counts of the walked headers against record 1. A header
// whose number the index gives to another header of that number is what an interrupted posting
// leaves behind: it is named once and otherwise not counted.
void CheckMessages(const std::vector<WalkedMessage>& walked, const BaseNumbers& numbers,
                   const IndexFile& index, CheckReport& report) {
  std::map<std::uint32_t, std::uint32_t> number_at;
  for (const WalkedMessage& w : walked) number_at.emplace(w.record, w.number);
  std::map<std::uint32_t, std::uint32_t> record_of;
  std::uint32_t highest_found = 0;
  for (const WalkedMessage& w : walked) {
    const std::string what = "record " + to_string(w.record) + ": message " + to_string(w.number);
    const std::optional<std::uint32_t> indexed = index.RecordOf(w.number, numbers.lowest);
    if (indexed && *indexed != w.record) {
      const auto other = number_at.find(*indexed);
      if (other != number_at.end() && other->second == w.number) {
        report.problems.push_back(what + " is left over from an interrupted posting (the index " +
                                  "names record " + to_string(*indexed) + ")");
        continue;
      }
    }
    ++report.messages;
    if (w.active) ++report.active_messages;
    highest_found = std::max(highest_found, w.number);
    if (auto [it, fresh] = record_of.try_emplace(w.number, w.record); !fresh) {
      report.problems.push_back(what + " was already found at record " + to_string(it->second));
    }
    if (w.number < numbers.lowest) {
      report.problems.push_back(what + " lies below the lowest number " +
                                to_string(numbers.lowest));
    }
    if (w.number > numbers.highest) {
      report.problems.push_back(what + " lies above the highest number " +
                                to_string(numbers.highest));
    }
    // A wrong non-zero entry is reported from the entry's side.
    if (w.active && w.number >= numbers.lowest && w.number <= numbers.highest && !indexed &&
        index.error == dos::kOk) {
      report.problems.push_back(what + " has no index entry");
    }
  }
  if (report.messages > 0 && numbers.highest > highest_found) {
    report.problems.push_back("record 1: highest number " + to_string(numbers.highest) +
                              ", but the highest message is " + to_string(highest_found));
  }
  if (numbers.active != report.active_messages) {
    report.problems.push_back("record 1: active count " + to_string(numbers.active) + ", but " +
                              to_string(report.active_messages) + " messages are active");
  }
}

// CheckIndexEntries: every non-zero entry points at a header carrying its message number.
void CheckIndexEntries(const IndexFile& index, BaseReader& reader, std::uint64_t whole_records,
                       const BaseNumbers& numbers, CheckReport& report) {
  if (index.error != dos::kOk) {
    if (report.active_messages > 0 || index.error != dos::kFileNotFound) {
      report.problems.push_back("index " + index.path + " cannot be read (DOS error " +
                                to_string(index.error) + ")");
    }
    return;
  }
  const std::string_view entries = index.entries;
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
  const std::optional<Record> first = reader.At(1);
  if (!first) {
    report.problems.push_back("record 1 cannot be read");
    return report;
  }
  const MessageBaseHeader header = MessageBaseHeader::Parse(*first);
  report.numbers = WholeNumbers(header);
  if (!header.highest.ToWhole()) report.problems.push_back(Field("highest number", header.highest));
  if (!header.lowest.ToWhole()) report.problems.push_back(Field("lowest number", header.lowest));
  if (!header.active.ToWhole()) report.problems.push_back(Field("active count", header.active));

  const std::vector<WalkedMessage> walked = Walk(reader, whole_records, visit, report);
  if (!report.numbers) {
    report.messages = static_cast<std::uint32_t>(walked.size());
    return report;
  }
  IndexFile index;
  index.path = IndexPath(base_path);
  dos::ReadFileResult index_file = dos::ReadWholeFile(index.path);
  index.error = index_file.error;
  index.entries = std::move(index_file.bytes);
  CheckMessages(walked, *report.numbers, index, report);
  CheckIndexEntries(index, reader, whole_records, *report.numbers, report);
  return report;
}

}  // namespace msgbase
