// libFuzzer target for the message base readers: record 1, the message headers, the index and
// the walk that msgscan and every posting make over them.
//
// Input: the base's bytes, then (after a part marker, input_parts.h) the index's bytes; without a
// marker the base has no index. Both go onto the scratch drive as C:\BASE and C:\BASE.NDX.
//
// Checks: msgscan /L answers 0 or 1 for any base and shows no control character but the line
// end; its verdict is the checker's; the plan's refusals are among the checker's problems; the
// walk never gives a header outside the file or a count below 2; record 1, every header and
// every MBF number read and written back give their bytes unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/dosfile.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "fuzz/scratch_drive.h"
#include "msgbase/base_check.h"
#include "msgbase/base_header.h"
#include "msgbase/mbf.h"
#include "msgbase/message_header.h"
#include "msgbase/msgscan.h"
#include "msgbase/next_posting.h"
#include "msgbase/record.h"

namespace {

using fuzz_support::Require;

constexpr std::string_view kBase = "C:\\BASE";

void CheckMbfRoundTrip(const msgbase::Mbf& value) {
  // Exponent bytes 0-2 all read as zero; every other number has one MBF form.
  if (value.bytes[3] <= 2) return;
  Require(msgbase::Mbf::FromFloat(value.ToFloat()) == value,
          "an MBF number converted to IEEE and back keeps its bytes");
}

void CheckHeaderRoundTrip(const msgbase::Record& record) {
  const msgbase::MessageHeader header = msgbase::MessageHeader::Parse(record);
  Require(header.ToRecord() == record, "a message header read and written back keeps its bytes");
  CheckMbfRoundTrip(header.number);
  CheckMbfRoundTrip(header.reference);
  CheckMbfRoundTrip(header.reply_date);
}

bool Shown(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c != '\n' && (byte < 32 || byte == 127)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      fuzz_support::InputParts(fuzz_support::AsBytes(data, size), 2);
  const std::string_view base = parts[0];
  const fuzz_support::ScratchDrive& drive = fuzz_support::ScratchDrive::Get();
  drive.Clear();
  drive.Write("BASE", base);
  if (parts.size() > 1) drive.Write("BASE.NDX", parts[1]);

  std::string shown;
  const int exit_code = msgbase::RunMsgscan({"/L", std::string(kBase)},
                                            [&](std::string_view text) { shown += text; });
  Require(exit_code == 0 || exit_code == 1, "msgscan answers 0 (clean) or 1 (problems)");
  Require(Shown(shown), "msgscan shows no control character but the line end");

  const std::uint64_t whole_records = base.size() / msgbase::kRecordSize;
  const msgbase::CheckReport report =
      msgbase::CheckBase(kBase, [&](const msgbase::StoredMessage& message) {
        Require(message.record >= 2 && message.record <= whole_records,
                "the walk gives headers of the file only");
        Require(message.header.record_count >= 2, "the walk gives no header counting below 2");
        Require(message.text_records.size() % msgbase::kRecordSize == 0 &&
                    message.text_records.size() <=
                        (message.header.record_count - 1u) * msgbase::kRecordSize,
                "a message's text is whole records, no more than it counts");
        msgbase::Record stored{};
        base.copy(stored.data(), stored.size(), msgbase::RecordOffset(message.record));
        Require(msgbase::MessageHeader::Parse(stored) == message.header,
                "the walk gives the header stored at its record");
      });
  Require(report.open_error == 0, "the checker opens a base that is there");
  Require(report.clean() == (exit_code == 0), "msgscan's verdict is the checker's");
  Require(report.active_messages <= report.messages, "no more active messages than messages");
  Require(report.messages <= whole_records, "no more messages than records");
  Require(whole_records > 0 || !report.numbers, "no numbers without record 1");

  // What a posting refuses, the checker reports in the same words.
  auto [open_error, file] = dos::DosFile::Open(kBase, dos::DosFile::Mode::kRead);
  Require(open_error == 0, "the base opens");
  auto [index_error, index] = dos::DosFile::Open("C:\\BASE.NDX", dos::DosFile::Mode::kRead);
  const msgbase::NextPosting plan =
      msgbase::PlanNextPosting(file, {"C:\\BASE.NDX", index_error, &index});
  Require(plan.length == base.size(), "the plan sees the whole base");
  for (const msgbase::PostingRefusal& refusal : plan.refusals) {
    bool reported = false;
    for (const std::string& problem : report.problems)
      reported = reported || problem == refusal.reason;
    Require(reported, "the checker reports every reason a posting refuses, in its words");
  }
  if (plan.header) {
    // Record 1 read and written back is the record as stored.
    msgbase::Record first{};
    base.copy(first.data(), first.size());
    Require(plan.header->ToRecord() == first &&
                msgbase::MessageBaseHeader::Parse(first) == *plan.header,
            "record 1 read and written back keeps its bytes");
    CheckMbfRoundTrip(plan.header->highest);
    CheckMbfRoundTrip(plan.header->lowest);
    CheckMbfRoundTrip(plan.header->active);
  }
  Require(!plan.ok() || (plan.header_record >= 2 && plan.number > 0),
          "a posting goes after record 1 with a number above 0");

  // Every whole record as a header: parsing and writing it back keeps its bytes.
  for (std::uint64_t at = msgbase::kRecordSize; at + msgbase::kRecordSize <= base.size();
       at += msgbase::kRecordSize) {
    msgbase::Record record{};
    base.copy(record.data(), record.size(), at);
    CheckHeaderRoundTrip(record);
  }
  return 0;
}
