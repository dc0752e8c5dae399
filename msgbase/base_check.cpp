/*
 * Checks a message base and its index without writing to either, and gathers every problem as a
 * line in a CheckReport. CheckBase opens both files and first lists what PlanNextPosting would
 * refuse. It then walks the message headers from record 2 to the last record that record 1 counts,
 * and hands each message to the visitor. After that it compares the walked headers with record 1
 * and the index, and compares each index entry with the header it names. Repeated lines are
 * dropped at the end.
 */
#include "msgbase/base_check.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"
#include "msgbase/mbf.h"
#include "msgbase/message_index.h"
#include "msgbase/next_posting.h"
#include "msgbase/record.h"

namespace msgbase {

namespace {

using std::to_string;

class BaseReader {
 public:
  explicit BaseReader(dos::DosFile& file) : file_(file) {}

  // Records: `count` whole records from record `first`, or fewer at the end of the file.
  std::string Records(std::uint32_t first, std::uint64_t count) {
    // A failed seek leaves got at 0 and gives an empty string; a short read is trimmed to whole
    // records, so 300 bytes read keep 256.
    std::string bytes(count * kRecordSize, '\0');
    int error = file_.Seek(RecordOffset(first));
    std::size_t got = 0;
    if (error == dos::kOk) got = file_.Read(bytes.data(), bytes.size(), error);
    bytes.resize(got - got % kRecordSize);
    return bytes;
  }

  std::optional<Record> At(std::uint32_t number) {
    const std::string bytes = Records(number, 1);
    // Anything but one whole record, such as a record past the end of the file, reads as no
    // record.
    if (bytes.size() != kRecordSize) return std::nullopt;
    Record record{};
    std::copy(bytes.begin(), bytes.end(), record.begin());
    return record;
  }

 private:
  dos::DosFile& file_;
};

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
    // An index that could not be opened or read, an entry past its end, or an all-zero entry all
    // give no record.
    if (error != dos::kOk) return std::nullopt;
    const std::optional<std::uint64_t> offset = IndexEntryOffset(number, lowest);
    if (!offset || *offset + kIndexEntrySize > entries.size()) return std::nullopt;
    const Mbf entry = Mbf::FromBytes(std::string_view(entries).substr(*offset, kIndexEntrySize));
    if (entry == Mbf{}) return std::nullopt;
    return entry.ToWhole();
  }
};

// Walk: the headers from record 2 to `last_record`, stepping by their record counts.
std::vector<WalkedMessage> Walk(BaseReader& reader, std::uint64_t last_record,
                                const MessageVisitor& visit, CheckReport& report) {
  std::vector<WalkedMessage> walked;
  // Record 1 is the base header, so messages start at record 2.
  std::uint64_t record = 2;
  while (record <= last_record) {
    const auto here = static_cast<std::uint32_t>(record);
    const std::string where = "record " + to_string(here) + ": ";
    const std::optional<Record> stored_header = reader.At(here);
    if (!stored_header) {
      report.problems.push_back(where + "cannot be read (the walk stops here)");
      break;
    }
    const MessageHeader message = MessageHeader::Parse(*stored_header);
    const std::optional<std::uint32_t> number = message.number.ToWhole();
    // Without a usable number the record count beside it cannot be trusted to find the next
    // header, so the walk ends.
    if (!number || *number == 0) {
      report.problems.push_back(where + "no message header (the walk stops here)");
      break;
    }
    // A count of 0 would never move the walk on. A posting always writes a header and at least one
    // text record, so it is never below 2.
    if (message.record_count < 2) {
      report.problems.push_back(where + "message " + to_string(*number) + " has record count " +
                                to_string(message.record_count) + " (the walk stops here)");
      break;
    }
    // Held in 64 bits, so a large count cannot wrap; a header at record 2 with count 3 steps to
    // record 5.
    const std::uint64_t next = record + message.record_count;
    // The overrun is reported, but the message is still kept and visited; the loop then ends
    // because next is past last_record.
    if (next > last_record + 1) {
      report.problems.push_back(where + "message " + to_string(*number) + " has " +
                                to_string(message.record_count) +
                                " records, past the end of the base");
    }
    walked.push_back({here, *number, message.active_flag == kActiveMessage});
    if (visit) {
      StoredMessage stored;
      stored.record = here;
      stored.header = message;
      // At the end of the file this may hold fewer than record_count - 1 records, since Records
      // stops at the last whole record.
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
  // Maps a record to the number of the header walked there, to look up whatever header an index
  // entry names.
  std::map<std::uint32_t, std::uint32_t> number_at;
  for (const WalkedMessage& w : walked) number_at.emplace(w.record, w.number);
  std::map<std::uint32_t, std::uint32_t> record_of;
  std::uint32_t highest_found = 0;
  for (const WalkedMessage& w : walked) {
    const std::string what = "record " + to_string(w.record) + ": message " + to_string(w.number);
    const std::optional<std::uint32_t> indexed = index.RecordOf(w.number, numbers.lowest);
    if (indexed && *indexed != w.record) {
      const auto other = number_at.find(*indexed);
      // Example: message 7 is walked at records 40 and 52, and the index names 40. The header at
      // 52 is reported as a leftover and is not counted.
      if (other != number_at.end() && other->second == w.number) {
        report.problems.push_back(what + " is left over from an interrupted posting (the index " +
                                  "names record " + to_string(*indexed) + ")");
        continue;
      }
    }
    ++report.messages;
    if (w.active) ++report.active_messages;
    highest_found = std::max(highest_found, w.number);
    // try_emplace keeps the first record seen for a number, so a repeat is named against that
    // earlier record.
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
  // Only checked once some message was counted, so an empty walk raises no highest-number line.
  if (report.messages > 0 && numbers.highest > highest_found) {
    report.problems.push_back("record 1: highest number " + to_string(numbers.highest) +
                              ", but the highest message is " + to_string(highest_found));
  }
  if (numbers.active != report.active_messages) {
    report.problems.push_back("record 1: active count " + to_string(numbers.active) + ", but " +
                              to_string(report.active_messages) + " messages are active");
  }
}

// CheckIndexEntries: every non-zero entry points at a header carrying its message number. The
// entry of highest + 1 that names a record after the last message was written by a posting
// that stopped before record 1; the leftover's own line covers the entry when it names it.
void CheckIndexEntries(const IndexFile& index, BaseReader& reader, std::uint64_t last_record,
                       const BaseNumbers& numbers, const std::optional<Leftover>& leftover,
                       CheckReport& report) {
  if (index.error != dos::kOk) {
    // Other errors are the plan's refusal already.
    if (report.active_messages > 0 && index.error == dos::kFileNotFound) {
      report.problems.push_back("index " + index.path + " cannot be read (DOS error " +
                                to_string(index.error) + ")");
    }
    return;
  }
  const std::string_view entries = index.entries;
  // A trailing partial entry is reported here; the loop below stops before it.
  if (entries.size() % kIndexEntrySize != 0) {
    report.problems.push_back("index length " + to_string(entries.size()) + " is no multiple of 4");
  }
  for (std::uint64_t at = 0; at + kIndexEntrySize <= entries.size(); at += kIndexEntrySize) {
    const Mbf entry = Mbf::FromBytes(entries.substr(at, kIndexEntrySize));
    if (entry == Mbf{}) continue;
    // Entries are in number order from the lowest: with lowest 100, the entry at byte 12 belongs
    // to message 103.
    const std::uint64_t number = numbers.lowest + at / kIndexEntrySize;
    const std::string what = "index entry of message " + to_string(number);
    const std::optional<std::uint32_t> record = entry.ToWhole();
    if (!record) {
      report.problems.push_back(what + " is no whole number");
      continue;
    }
    if (number > numbers.highest) {
      const std::string above =
          what + " lies above the highest number " + to_string(numbers.highest);
      // Example: highest 50 and last_record 90. An entry for 51 naming record 95 is a stopped
      // posting's entry. Naming record 80, or belonging to message 52, it is a plain problem.
      if (number != numbers.highest + 1 || *record <= last_record) {
        report.problems.push_back(above);
      } else if (!leftover || *record != leftover->first_record) {
        report.problems.push_back(above + ": left by a stopped posting (it names record " +
                                  to_string(*record) +
                                  ", after the last message); the next posting writes it anew");
      }
      continue;
    }
    // Record 1 is the base header, so only records 2 to last_record can hold a message.
    if (*record < 2 || *record > last_record) {
      report.problems.push_back(what + " points at record " + to_string(*record) +
                                ", outside the messages");
      continue;
    }
    const std::optional<Record> target = reader.At(*record);
    const std::optional<std::uint32_t> held =
        target ? MessageHeader::Parse(*target).number.ToWhole() : std::nullopt;
    // A record that is unreadable or holds no header gives no number, which never equals the
    // entry's number.
    if (held != number) {
      report.problems.push_back(
          what + " points at record " + to_string(*record) + ", which holds " +
          (held ? "message " + to_string(*held) : std::string("no message header")));
    }
  }
}

// WithoutRepeats: the lines in their order, each once (the plan and the walk may both see a
// message that runs past the end).
std::vector<std::string> WithoutRepeats(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // Keeps the first copy of each line, so the order in which problems were found stays as it
    // was.
    if (std::find(out.begin(), out.end(), line) == out.end()) out.push_back(line);
  }
  return out;
}

}  // namespace

CheckReport CheckBase(std::string_view base_path, const MessageVisitor& visit) {
  CheckReport report;
  // FIFOs and devices are refused before they are opened: nothing here can block.
  auto [open_error, file] =
      dos::DosFile::Open(base_path, dos::DosFile::Mode::kRead, dos::DosFile::Kind::kRegularOnly);
  // When the base cannot be opened, the report carries only the open error.
  if (open_error != dos::kOk) {
    report.open_error = open_error;
    return report;
  }
  IndexFile index;
  index.path = IndexPath(base_path);
  auto [index_error, index_file] =
      dos::DosFile::Open(index.path, dos::DosFile::Mode::kRead, dos::DosFile::Kind::kRegularOnly);
  index.error = index_error;

  // What a posting would refuse comes first, in the posting's own words.
  const NextPosting plan = PlanNextPosting(file, {index.path, index_error, &index_file});
  for (const PostingRefusal& refusal : plan.refusals) report.problems.push_back(refusal.reason);
  // Without a readable record 1 there is nothing to walk, and the refusals are the whole report.
  if (!plan.header) return report;
  report.numbers = plan.numbers;
  if (plan.leftover) {
    report.problems.push_back(plan.leftover->problem);
  } else if (plan.length % kRecordSize != 0) {
    report.problems.push_back("the base length " + to_string(plan.length) +
                              " is no multiple of 128");
  }
  // Leftover records are not walked. With a 1280-byte base whose leftover starts at record 8, the
  // walk ends at record 7 rather than 10.
  const std::uint64_t last_record =
      plan.leftover ? plan.leftover->first_record - 1u : plan.length / kRecordSize;

  BaseReader reader(file);
  const std::vector<WalkedMessage> walked = Walk(reader, last_record, visit, report);
  // Without record 1's numbers only the walked headers can be counted; nothing can be compared.
  if (!report.numbers) {
    report.messages = static_cast<std::uint32_t>(walked.size());
    report.problems = WithoutRepeats(report.problems);
    return report;
  }
  if (index.error == dos::kOk) {
    // Rewound because the plan was handed this open file before, so its position is not known
    // here.
    index.error = index_file.Seek(0);
    if (index.error == dos::kOk) index.entries = index_file.ReadAll();
  }
  CheckMessages(walked, *report.numbers, index, report);
  // Runs after CheckMessages, which sets active_messages; that count decides whether a missing
  // index is reported.
  CheckIndexEntries(index, reader, last_record, *report.numbers, plan.leftover, report);
  report.problems = WithoutRepeats(report.problems);
  return report;
}

}  // namespace msgbase
