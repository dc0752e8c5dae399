#include "msgbase/append_message.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "dosservices/delay.h"
#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"
#include "msgbase/base_header.h"
#include "msgbase/message_index.h"
#include "msgbase/message_text.h"
#include "msgbase/record.h"

namespace msgbase {

namespace {

using Clock = std::chrono::steady_clock;

// How long to sleep before looking at an older board's "LOCKED" mark again.
constexpr int kLockMarkPollMs = 50;

AppendResult Failed(AppendStage stage, AppendError error, int dos_error = 0) {
  AppendResult out;
  out.stage = stage;
  out.error = error;
  out.dos_error = dos_error;
  return out;
}

int RemainingMs(Clock::time_point deadline) {
  // Rounded up, so that the waits handed on never end before the deadline.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

int WriteAt(dos::DosFile& file, std::uint64_t offset, std::string_view bytes) {
  if (int error = file.Seek(offset); error != dos::kOk) return error;
  return file.Write(bytes);
}

std::string_view Bytes(const Record& record) {
  return std::string_view(record.data(), record.size());
}

struct HeldBase {
  MessageBaseHeader header;
  std::uint64_t length = 0;
};

// LockAndReadHeader: takes the record lock and reads record 1 once no "LOCKED" mark is on it.
// The lock is given back while the mark is waited for, so that the board that set the mark
// can finish and clear it even when it takes record locks of its own.
std::optional<HeldBase> LockAndReadHeader(dos::DosFile& base, int timeout_ms,
                                          AppendResult& failure) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (int error = base.LockRecordsExclusive(RemainingMs(deadline)); error != dos::kOk) {
      failure = Failed(
          AppendStage::kWriteMessage,
          error == dos::kLockViolation ? AppendError::kLockTimeout : AppendError::kWriteFailed,
          error);
      return std::nullopt;
    }
    HeldBase held;
    held.length = base.Size();
    if (held.length < kRecordSize) {
      failure = Failed(AppendStage::kWriteMessage, AppendError::kDamagedBase);
      return std::nullopt;
    }
    Record record{};
    int error = base.Seek(0);
    if (error == dos::kOk && base.Read(record.data(), record.size(), error) != record.size()) {
      error = error == dos::kOk ? dos::kGeneralFailure : error;
    }
    if (error != dos::kOk) {
      failure = Failed(AppendStage::kWriteMessage, AppendError::kWriteFailed, error);
      return std::nullopt;
    }
    held.header = MessageBaseHeader::Parse(record);
    if (!held.header.CarriesLockMark()) return held;
    base.UnlockRecords();
    if (RemainingMs(deadline) == 0) {
      failure = Failed(AppendStage::kWriteMessage, AppendError::kLockMarkStays);
      return std::nullopt;
    }
    dos::DelayMilliseconds(std::min(kLockMarkPollMs, RemainingMs(deadline)));
  }
}

}  // namespace

AppendResult AppendMessage(std::string_view base_path, MessageHeader header,
                           std::string_view text_records, const AppendOptions& options) {
  if (text_records.empty() || text_records.size() % kRecordSize != 0) {
    return Failed(AppendStage::kWriteMessage, AppendError::kBadText);
  }
  AppendResult out;
  out.text_records =
      static_cast<std::uint32_t>(std::min(text_records.size() / kRecordSize, kMaxTextRecords));
  out.text_cut = text_records.size() / kRecordSize > kMaxTextRecords;
  text_records = text_records.substr(0, out.text_records * kRecordSize);

  auto [open_error, base] = dos::DosFile::Open(base_path, dos::DosFile::Mode::kReadWrite);
  if (open_error != dos::kOk) {
    return Failed(AppendStage::kOpenBase, AppendError::kOpenFailed, open_error);
  }

  // From here to the index write the lock is held: record 1 stays what is read now.
  AppendResult failure;
  const std::optional<HeldBase> held = LockAndReadHeader(base, options.lock_timeout_ms, failure);
  if (!held) return failure;
  MessageBaseHeader base_header = held->header;
  const std::optional<BaseNumbers> numbers = WholeNumbers(base_header);
  if (!numbers || numbers->lowest > numbers->highest + 1) {
    return Failed(AppendStage::kWriteMessage, AppendError::kDamagedBase);
  }
  const std::uint64_t records_in_file = (held->length + kRecordSize - 1) / kRecordSize;
  const std::optional<Mbf> number = Mbf::FromWhole(numbers->highest + 1);
  const std::optional<Mbf> active = Mbf::FromWhole(numbers->active + 1);
  const std::optional<Mbf> header_record =
      records_in_file + 1 < kMbfWholeLimit
          ? Mbf::FromWhole(static_cast<std::uint32_t>(records_in_file + 1))
          : std::nullopt;
  if (!number || !active || !header_record) {
    return Failed(AppendStage::kWriteMessage, AppendError::kBaseFull);
  }
  out.number = numbers->highest + 1;
  out.header_record = static_cast<std::uint32_t>(records_in_file + 1);

  // Opened before the base is touched, so that an index that cannot be written leaves no
  // message behind that the index does not know.
  auto [index_error, index] =
      dos::DosFile::Open(IndexPath(base_path), dos::DosFile::Mode::kReadWriteCreate);
  if (index_error != dos::kOk) {
    return Failed(AppendStage::kOpenIndex, AppendError::kOpenFailed, index_error);
  }

  // Header and text go in one write: a posting stopped before it leaves nothing, one stopped
  // after it a whole message that record 1 does not count, which a walk of the base steps over.
  // A header written on its own would claim records that the file does not have yet, and the
  // next posting's message would land inside its span.
  header.number = *number;
  header.record_count = static_cast<std::uint8_t>(out.text_records + 1);
  std::string message(Bytes(header.ToRecord()));
  message += text_records;
  int error = WriteAt(base, RecordOffset(out.header_record), message);
  base_header.highest = *number;
  base_header.active = *active;
  if (error == dos::kOk) error = WriteAt(base, 0, Bytes(base_header.ToRecord()));
  if (error != dos::kOk) {
    // Record 1 still counts only the old messages; what was added goes again.
    base.Truncate(held->length);
    return Failed(AppendStage::kWriteMessage, AppendError::kWriteFailed, error);
  }

  const std::string entry(header_record->bytes.begin(), header_record->bytes.end());
  error = WriteAt(index, *IndexEntryOffset(out.number, numbers->lowest), entry);
  if (error == dos::kOk) error = index.Close();
  if (error != dos::kOk) {
    AppendResult index_failure = Failed(AppendStage::kWriteIndex, AppendError::kWriteFailed, error);
    index_failure.number = out.number;
    index_failure.header_record = out.header_record;
    return index_failure;
  }
  if (error = base.Close(); error != dos::kOk) {
    return Failed(AppendStage::kWriteIndex, AppendError::kWriteFailed, error);
  }
  return out;
}

}  // namespace msgbase
