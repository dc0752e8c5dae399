/*
 * Decides whether and where the next message can be appended to a base. PlanNextPosting reads
 * record 1 and gathers the refusals from its numbers, its lock mark and the opening of the index.
 * It then walks the headers to find where the counted messages end, and it classifies what follows
 * as nothing, an interrupted posting's leftover, or damage. The walk starts at an anchor found
 * through the top index entries, or at record 2 without one, and steps by each header's record
 * count. Refusals pile up in the plan, and a step returns early only when it has nothing left to
 * go on.
 */
#include "msgbase/next_posting.h"

#include <algorithm>
#include <string>

#include "dosservices/doserror.h"
#include "dosservices/file_problem.h"
#include "msgbase/mbf.h"
#include "msgbase/message_header.h"
#include "msgbase/message_index.h"
#include "msgbase/record.h"

namespace msgbase {

namespace {

using std::to_string;

std::optional<Record> ReadRecord(dos::DosFile& file, std::uint64_t number) {
  Record record{};
  // Record n starts at byte (n - 1) x 128, so record 2 starts at byte 128. A failed seek, a short
  // read or an error gives nothing.
  int error = file.Seek((number - 1) * kRecordSize);
  if (error != dos::kOk || file.Read(record.data(), record.size(), error) != record.size() ||
      error != dos::kOk) {
    return std::nullopt;
  }
  return record;
}

std::string GarbageField(const char* name, const Mbf& value) {
  return std::string("record 1: the ") + name + " is no whole number (MBF bytes " +
         to_string(value.bytes[0]) + " " + to_string(value.bytes[1]) + " " +
         to_string(value.bytes[2]) + " " + to_string(value.bytes[3]) + ")";
}

std::string Records(std::uint64_t first, std::uint64_t last) {
  return first == last ? "record " + to_string(first)
                       : "records " + to_string(first) + "-" + to_string(last);
}

// FindAnchor: the header record of the highest of the top message numbers whose index entry
// names a header that carries it.
std::optional<std::uint64_t> FindAnchor(dos::DosFile& base, std::uint64_t whole_records,
                                        const BaseNumbers& numbers, const IndexAccess& index) {
  // With no usable index, no messages or highest below lowest, there is nothing to anchor on.
  if (index.open_error != dos::kOk || index.file == nullptr || numbers.highest == 0 ||
      numbers.highest < numbers.lowest) {
    return std::nullopt;
  }
  const std::uint32_t top = numbers.highest;
  // bottom is never below lowest or 1, and it keeps the read to at most kAnchorEntries entries
  // ending at top.
  const std::uint32_t bottom =
      std::max({numbers.lowest, 1u, top >= kAnchorEntries ? top - kAnchorEntries + 1 : 1u});
  std::string entries(static_cast<std::size_t>(top - bottom + 1) * kIndexEntrySize, '\0');
  // bottom is at least lowest, so the offset always has a value.
  int error = index.file->Seek(*IndexEntryOffset(bottom, numbers.lowest));
  std::size_t got = 0;
  if (error == dos::kOk) got = index.file->Read(entries.data(), entries.size(), error);
  // A failed seek or read keeps no entries. A short read keeps what arrived, and entries past it
  // are skipped below.
  entries.resize(error == dos::kOk ? got : 0);
  // The loop visits top first and bottom last, so the highest number that checks out is taken.
  for (std::uint32_t number = top + 1; number-- > bottom;) {
    const std::size_t at = static_cast<std::size_t>(number - bottom) * kIndexEntrySize;
    if (at + kIndexEntrySize > entries.size()) continue;
    const std::optional<std::uint32_t> record =
        Mbf::FromBytes(std::string_view(entries).substr(at, kIndexEntrySize)).ToWhole();
    // Record 1 is not a message, and a record beyond the whole records could not be read.
    if (!record || *record < 2 || *record > whole_records) continue;
    const std::optional<Record> header = ReadRecord(base, *record);
    // The header must carry the entry's own number, so an entry pointing at some other message is
    // passed over.
    if (header && MessageHeader::Parse(*header).number.ToWhole() == number) return *record;
  }
  return std::nullopt;
}

void Refuse(NextPosting& plan, Refusal kind, std::string reason) {
  plan.refusals.push_back({kind, std::move(reason)});
}

// RecordOneRefusals: what record 1 alone (and the index's opening) refuses; false when its
// numbers are not there to go on with.
bool RecordOneRefusals(NextPosting& plan, const IndexAccess& index) {
  const MessageBaseHeader& header = *plan.header;
  plan.numbers = WholeNumbers(header);
  // Each field that does not convert is reported on its own, so all three can appear together.
  if (!header.highest.ToWhole()) {
    Refuse(plan, Refusal::kDamagedBase, GarbageField("highest number", header.highest));
  }
  if (!header.lowest.ToWhole()) {
    Refuse(plan, Refusal::kDamagedBase, GarbageField("lowest number", header.lowest));
  }
  if (!header.active.ToWhole()) {
    Refuse(plan, Refusal::kDamagedBase, GarbageField("active count", header.active));
  }
  if (header.CarriesLockMark()) {
    Refuse(plan, Refusal::kLockMark, std::string(kLockMarkReason));
  }
  // A missing index is no refusal here; any other opening error is one.
  if (index.open_error != dos::kOk && index.open_error != dos::kFileNotFound) {
    Refuse(plan, Refusal::kIndexUnusable,
           "index " + index.path + " cannot be opened (DOS error " + to_string(index.open_error) +
               "): " + dos::DescribeFileProblem(index.path, index.open_error).error_text);
  }
  if (!plan.numbers) return false;
  const BaseNumbers& n = *plan.numbers;
  // highest + 1 is the number the next posting takes. It must stay below 2^24, so highest 2^24 - 1
  // is refused.
  if (n.highest + 1 >= kMbfWholeLimit) {
    Refuse(plan, Refusal::kBaseFull,
           "record 1: highest number " + to_string(n.highest) +
               " is the last a message can have: no message can be posted");
  }
  if (n.active + 1 >= kMbfWholeLimit) {
    Refuse(plan, Refusal::kBaseFull,
           "record 1: active count " + to_string(n.active) +
               " can count no more: no message can be posted");
  }
  // lowest may be highest + 1, as in an empty base with lowest 1 and highest 0. Only above that is
  // it refused, and then the walk is not tried.
  if (n.lowest > n.highest + 1) {
    Refuse(plan, Refusal::kDamagedBase,
           "record 1: lowest number " + to_string(n.lowest) + " lies above highest number " +
               to_string(n.highest) + " + 1: no message can be posted");
    return false;
  }
  return true;
}

// EndOfMessages: the record after the last message that record 1 counts, stepping from the
// anchor (or record 2) over the headers numbered 1 to highest; nothing when one of them is
// damaged (the refusal is added).
std::optional<std::uint64_t> EndOfMessages(dos::DosFile& base, const IndexAccess& index,
                                           NextPosting& plan) {
  const BaseNumbers& n = *plan.numbers;
  // A trailing partial record is left out: 300 bytes give 2 whole records.
  const std::uint64_t whole_records = plan.length / kRecordSize;
  std::uint64_t record = FindAnchor(base, whole_records, n, index).value_or(2);
  while (record <= whole_records) {
    const std::optional<Record> stored = ReadRecord(base, record);
    if (!stored) break;
    const MessageHeader header = MessageHeader::Parse(*stored);
    const std::optional<std::uint32_t> number = header.number.ToWhole();
    // A header with no whole number, with 0 or with a number above highest ends the counted
    // messages, and TakeLeftover judges what lies there.
    if (!number || *number == 0 || *number > n.highest) break;
    const std::string what = "record " + to_string(record) + ": message " + to_string(*number);
    // A count of 0 or 1 cannot hold a header and a text record, and 0 would never move the walk
    // forward.
    if (header.record_count < 2) {
      Refuse(
          plan, Refusal::kDamagedBase,
          what + " has record count " + to_string(header.record_count) + " (the walk stops here)");
      return std::nullopt;
    }
    // The last record of the message is record + count - 1. A header at record 2 with count 3 ends
    // at record 4, and that record must be whole.
    if (record + header.record_count - 1 > whole_records) {
      Refuse(
          plan, Refusal::kDamagedBase,
          what + " has " + to_string(header.record_count) + " records, past the end of the base");
      return std::nullopt;
    }
    record += header.record_count;
  }
  // After a full walk this is whole_records + 1, because each step is checked to end within the
  // whole records.
  return record;
}

// TakeLeftover: what follows the messages from record `end` on: nothing, a leftover of an
// interrupted posting (kept in the plan), or something that is refused.
void TakeLeftover(dos::DosFile& base, std::uint64_t end, NextPosting& plan) {
  // kept is the byte where record end begins: end 4 gives 384.
  const std::uint64_t kept = (end - 1) * kRecordSize;
  const std::uint64_t bytes = plan.length - kept;
  if (bytes == 0) return;
  // Rounds up so that a partial last record counts: 600 bytes give record 5.
  const std::uint64_t last = (plan.length + kRecordSize - 1) / kRecordSize;
  const std::string cut =
      "the next posting cuts them off, or cut the base back to " + to_string(kept) + " bytes";
  Leftover leftover;
  leftover.first_record = static_cast<std::uint32_t>(end);
  leftover.bytes = bytes;
  // Less than one record past the messages is a write that was cut short, and it is kept as a
  // leftover, not refused.
  if (bytes < kRecordSize) {
    leftover.problem = "the base length " + to_string(plan.length) +
                       " is no multiple of 128: bytes " + to_string(kept) + "-" +
                       to_string(plan.length - 1) +
                       " after the last message are an unfinished record (a write was "
                       "stopped); " +
                       cut;
    plan.leftover = std::move(leftover);
    return;
  }
  const std::optional<Record> stored = ReadRecord(base, end);
  const std::optional<std::uint32_t> number =
      stored ? MessageHeader::Parse(*stored).number.ToWhole() : std::nullopt;
  // Only a header carrying highest + 1, the number the next posting would take, counts as an
  // interrupted posting.
  if (number && *number == plan.numbers->highest + 1) {
    leftover.number = *number;
    leftover.problem = "message " + to_string(*number) +
                       " incomplete (posting stopped): " + Records(end, last) +
                       " were never counted in record 1 and no reader sees them; " + cut;
    plan.leftover = std::move(leftover);
    return;
  }
  // Whatever else follows the messages is refused, so nothing is appended after records that no
  // one can account for.
  Refuse(plan, Refusal::kDamagedBase,
         Records(end, last) +
             " after the last message hold no message that record 1 counts and no "
             "interrupted posting: nothing is posted until they are looked at (the messages "
             "end at byte " +
             to_string(kept) + ")");
}

}  // namespace

NextPosting PlanNextPosting(dos::DosFile& base, const IndexAccess& index) {
  NextPosting plan;
  plan.length = base.Size();
  // A base shorter than one record has no record 1 to read.
  if (plan.length < kRecordSize) {
    Refuse(plan, Refusal::kDamagedBase,
           "the base is " + to_string(plan.length) + " bytes long, shorter than record 1");
    return plan;
  }
  const std::optional<Record> first = ReadRecord(base, 1);
  if (!first) {
    Refuse(plan, Refusal::kDamagedBase, "record 1 cannot be read");
    return plan;
  }
  plan.header = MessageBaseHeader::Parse(*first);
  // false means the numbers are missing or contradict each other, and the walk needs them.
  if (!RecordOneRefusals(plan, index)) return plan;

  const std::optional<std::uint64_t> end = EndOfMessages(base, index, plan);
  if (!end) return plan;
  // A leftover does not stop the plan; the header record below is end, where the leftover begins.
  TakeLeftover(base, *end, plan);
  // A header at record end or later would need a record number from 2^24 up, which an index entry
  // cannot hold exactly.
  if (*end >= kMbfWholeLimit) {
    Refuse(plan, Refusal::kBaseFull,
           "the base holds " + to_string(*end - 1) +
               " records: a new message's record number would not fit its index entry");
  }
  plan.number = plan.numbers->highest + 1;
  // Capped at 2^24 so it fits in 32 bits; a plan that needs the cap already carries the base-full
  // refusal above.
  plan.header_record = static_cast<std::uint32_t>(std::min<std::uint64_t>(*end, kMbfWholeLimit));
  return plan;
}

}  // namespace msgbase
