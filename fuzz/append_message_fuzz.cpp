// libFuzzer target for posting into a damaged message base: AppendMessage on any base and index,
// then the base checked again.
//
// Input: one control byte (bit 0: the base has an index), then the base's bytes, the index's
// bytes and the message text (CR LF lines), separated by part markers (input_parts.h). They go
// onto the scratch drive as C:\BASE and C:\BASE.NDX.
//
// Checks: a posting is made or refused for a reason msgscan gives too, never failed otherwise;
// a refused posting changes no byte and makes no index; a made one is the message the walk finds
// at its record with its number, text and fields, is counted by record 1, leaves a clean base
// clean, and the base takes the next posting unless it is full.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/clock.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "fuzz/scratch_drive.h"
#include "msgbase/append_message.h"
#include "msgbase/base_check.h"
#include "msgbase/message_header.h"
#include "msgbase/message_text.h"
#include "msgbase/record.h"

namespace {

using fuzz_support::Require;

constexpr std::string_view kBase = "C:\\BASE";

// Past this the index of the new message lies megabytes out (a sparse file); the posting is
// still made, but reading such an index back entry by entry would only slow the fuzzer down.
constexpr std::uint64_t kLargestIndexChecked = 1 << 20;

bool Reported(const msgbase::CheckReport& report, std::string_view reason) {
  for (const std::string& problem : report.problems) {
    if (problem == reason) return true;
  }
  return false;
}

msgbase::AppendResult Post(std::string_view records) {
  msgbase::AppendOptions options;
  options.lock_timeout_ms = 0;  // no other writer: a LOCKED mark stays
  return msgbase::AppendMessage(
      kBase,
      msgbase::PostedHeader("FUZZ CALLER", "SYSOP", "SIFTER - UPLOAD FAILURE",
                            dos::DateTime{1996, 3, 5, 14, 7, 0}),
      records, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool with_index = (data[0] & 1) != 0;
  const std::vector<std::string_view> parts =
      fuzz_support::InputParts(fuzz_support::AsBytes(data + 1, size - 1), 3);
  const std::string_view base = parts[0];
  const std::string_view index = fuzz_support::PartOr(parts, 1);
  const std::string records = msgbase::TextToRecords(fuzz_support::PartOr(parts, 2));

  const fuzz_support::ScratchDrive& drive = fuzz_support::ScratchDrive::Get();
  drive.Clear();
  drive.Write("BASE", base);
  if (with_index) drive.Write("BASE.NDX", index);
  const msgbase::CheckReport before = msgbase::CheckBase(kBase);

  const msgbase::AppendResult posted = Post(records);
  switch (posted.error) {
    case msgbase::AppendError::kNone:
      break;
    case msgbase::AppendError::kDamagedBase:
    case msgbase::AppendError::kBaseFull:
    case msgbase::AppendError::kLockMarkStays:
      // Refused before anything was written, for a reason the checker gives as well.
      Require(Reported(before, posted.reason), "a refused posting gives a reason msgscan gives");
      Require(drive.Read("BASE") == base, "a refused posting leaves the base as it was");
      Require(drive.Exists("BASE.NDX") == with_index &&
                  (!with_index || drive.Read("BASE.NDX") == index),
              "a refused posting leaves the index as it was, or missing");
      return 0;
    default:
      Require(false, "a posting into a base that is there is made or refused, never failed");
  }

  Require(before.numbers.has_value(), "a posting is made only with record 1's numbers");
  const msgbase::BaseNumbers numbers = *before.numbers;
  Require(posted.number == numbers.highest + 1, "the message gets the highest number + 1");
  const std::size_t text_records = records.size() / msgbase::kRecordSize;
  Require(posted.text_records == std::min(text_records, msgbase::kMaxTextRecords) &&
              posted.text_cut == (text_records > msgbase::kMaxTextRecords),
          "the text is cut to 254 records and no shorter");

  // The message as stored: its header at its record, its text right after it.
  const std::string stored = drive.Read("BASE");
  const std::uint64_t at = msgbase::RecordOffset(posted.header_record);
  Require(stored.size() == at + (posted.text_records + 1u) * msgbase::kRecordSize,
          "the base ends with the new message");
  msgbase::Record stored_header{};
  stored.copy(stored_header.data(), stored_header.size(), at);
  const msgbase::MessageHeader header = msgbase::MessageHeader::Parse(stored_header);
  Require(header.number.ToWhole() == posted.number &&
              header.record_count == posted.text_records + 1 &&
              header.active_flag == msgbase::kActiveMessage,
          "the new header carries its number, its record count and the active flag");
  Require(header.to.substr(0, 12) == "FUZZ CALLER " && header.date == "03-05-96" &&
              header.time == "14:07",
          "the new header carries the addressee, date and time given");
  Require(stored.compare(at + msgbase::kRecordSize, std::string::npos, records, 0,
                         posted.text_records * msgbase::kRecordSize) == 0,
          "the text follows its header");

  if ((static_cast<std::uint64_t>(posted.number) - numbers.lowest) * 4 > kLargestIndexChecked) {
    return 0;
  }

  // The walk from record 2 reaches it whenever it reached every message before.
  bool walked_to = false;
  const msgbase::CheckReport after =
      msgbase::CheckBase(kBase, [&](const msgbase::StoredMessage& message) {
        walked_to = walked_to || message.record == posted.header_record;
      });
  Require(after.numbers && after.numbers->highest == posted.number &&
              after.numbers->lowest == numbers.lowest &&
              after.numbers->active == numbers.active + 1,
          "record 1 counts the new message");
  Require(!before.clean() || (walked_to && after.clean() && after.messages == before.messages + 1),
          "a clean base stays clean, with one more message that the walk reaches");

  const msgbase::AppendResult next = Post(records);
  Require(next.ok() || next.error == msgbase::AppendError::kBaseFull,
          "after a posting the base takes the next one unless it is full");
  Require(!next.ok() || next.number == posted.number + 1, "the next posting gets the next number");
  return 0;
}
