#include "msgbase/append_message.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "dosservices/delay.h"
#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"
#include "msgbase/base_header.h"
#include "msgbase/mbf.h"
#include "msgbase/message_index.h"
#include "msgbase/message_text.h"
#include "msgbase/next_posting.h"
#include "msgbase/posting_writes.h"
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

std::string_view Bytes(const Record& record) {
  return std::string_view(record.data(), record.size());
}

// WaitForLockAndMark: takes the record lock once record 1 carries no "LOCKED" mark. The lock
// is given back while the mark is waited for, so that the board that set the mark can finish
// and clear it even when it takes record locks of its own. A base too short to hold record 1
// is left to the plan to refuse.
std::optional<AppendResult> WaitForLockAndMark(dos::DosFile& base, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (int error = base.LockRecordsExclusive(RemainingMs(deadline)); error != dos::kOk) {
      return Failed(
          AppendStage::kWriteMessage,
          error == dos::kLockViolation ? AppendError::kLockTimeout : AppendError::kWriteFailed,
          error);
    }
    if (base.Size() < kRecordSize) return std::nullopt;
    Record record{};
    int error = base.Seek(0);
    if (error == dos::kOk && base.Read(record.data(), record.size(), error) != record.size()) {
      error = error == dos::kOk ? dos::kGeneralFailure : error;
    }
    if (error != dos::kOk)
      return Failed(AppendStage::kWriteMessage, AppendError::kWriteFailed, error);
    if (!MessageBaseHeader::Parse(record).CarriesLockMark()) return std::nullopt;
    base.UnlockRecords();
    if (RemainingMs(deadline) == 0) {
      AppendResult stays = Failed(AppendStage::kWriteMessage, AppendError::kLockMarkStays);
      stays.reason = kLockMarkReason;
      return stays;
    }
    dos::DelayMilliseconds(std::min(kLockMarkPollMs, RemainingMs(deadline)));
  }
}

AppendResult Refused(const PostingRefusal& refusal, int index_error) {
  AppendResult out;
  switch (refusal.kind) {
    case Refusal::kDamagedBase:
      out = Failed(AppendStage::kWriteMessage, AppendError::kDamagedBase);
      break;
    case Refusal::kBaseFull:
      out = Failed(AppendStage::kWriteMessage, AppendError::kBaseFull);
      break;
    case Refusal::kLockMark:
      out = Failed(AppendStage::kWriteMessage, AppendError::kLockMarkStays);
      break;
    case Refusal::kIndexUnusable:
      out = Failed(AppendStage::kOpenIndex, AppendError::kOpenFailed, index_error);
      break;
  }
  out.reason = refusal.reason;
  return out;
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

  // A named result, not a structured binding: the lambdas below refer to the base, which clang
  // before 16 does not allow for a binding.
  dos::DosFile::OpenResult opened = dos::DosFile::Open(base_path, dos::DosFile::Mode::kReadWrite,
                                                       dos::DosFile::Kind::kRegularOnly);
  if (opened.error != dos::kOk) {
    return Failed(AppendStage::kOpenBase, AppendError::kOpenFailed, opened.error);
  }
  dos::DosFile& base = opened.file;

  // From here to the write of record 1 the lock is held: the base stays as the plan reads it.
  if (std::optional<AppendResult> failed = WaitForLockAndMark(base, options.lock_timeout_ms)) {
    return *failed;
  }
  IndexAccess index_access{IndexPath(base_path)};
  auto [index_error, index] = dos::DosFile::Open(index_access.path, dos::DosFile::Mode::kReadWrite,
                                                 dos::DosFile::Kind::kRegularOnly);
  index_access.open_error = index_error;
  index_access.file = &index;
  const NextPosting plan = PlanNextPosting(base, index_access);
  if (!plan.ok()) return Refused(plan.refusals.front(), index_error);
  if (index_error == dos::kFileNotFound) {
    // Created only now, so that a refused posting leaves no file behind.
    auto [create_error, created] = dos::DosFile::Open(
        index_access.path, dos::DosFile::Mode::kReadWriteCreate, dos::DosFile::Kind::kRegularOnly);
    if (create_error != dos::kOk) {
      return Failed(AppendStage::kOpenIndex, AppendError::kOpenFailed, create_error);
    }
    index = std::move(created);
  }
  out.number = plan.number;
  out.header_record = plan.header_record;
  const Mbf number = *Mbf::FromWhole(plan.number);
  const Mbf header_record = *Mbf::FromWhole(plan.header_record);

  PostingWriter writer(options.before_write);
  const std::uint64_t message_offset = RecordOffset(plan.header_record);
  // After a failed write the base goes back to where the message began: its messages end there.
  auto failed = [&](AppendStage stage, int error) {
    writer.Cut(PostingStep::kCutBack, base, message_offset);
    AppendResult failure = Failed(stage, AppendError::kWriteFailed, error);
    failure.number = out.number;
    failure.header_record = out.header_record;
    return failure;
  };
  auto stopped = [&](AppendStage stage) {
    AppendResult stop = Failed(stage, AppendError::kStopped);
    stop.number = out.number;
    stop.header_record = out.header_record;
    return stop;
  };

  if (plan.leftover) {
    const PostingWriter::Outcome cut = writer.Cut(PostingStep::kCutLeftover, base, message_offset);
    if (cut.stopped) return stopped(AppendStage::kWriteMessage);
    if (cut.error != dos::kOk) {
      return Failed(AppendStage::kWriteMessage, AppendError::kWriteFailed, cut.error);
    }
  }
  header.number = number;
  header.record_count = static_cast<std::uint8_t>(out.text_records + 1);
  PostingWriter::Outcome step =
      writer.Write(PostingStep::kMessageHeader, base, message_offset, Bytes(header.ToRecord()));
  if (step.ok()) {
    step = writer.Write(PostingStep::kText, base, message_offset + kRecordSize, text_records);
  }
  if (step.stopped) return stopped(AppendStage::kWriteMessage);
  if (step.error != dos::kOk) return failed(AppendStage::kWriteMessage, step.error);

  const std::string entry(header_record.bytes.begin(), header_record.bytes.end());
  step = writer.Write(PostingStep::kIndexEntry, index,
                      *IndexEntryOffset(plan.number, plan.numbers->lowest), entry);
  if (step.ok()) step.error = index.Close();
  if (step.stopped) return stopped(AppendStage::kWriteIndex);
  if (step.error != dos::kOk) return failed(AppendStage::kWriteIndex, step.error);

  // The one write that posts the message: until record 1 counts it, it is a leftover.
  MessageBaseHeader base_header = *plan.header;
  base_header.highest = number;
  base_header.active = *Mbf::FromWhole(plan.numbers->active + 1);
  step = writer.Write(PostingStep::kBaseHeader, base, 0, Bytes(base_header.ToRecord()));
  if (step.stopped) return stopped(AppendStage::kWriteMessage);
  if (step.error != dos::kOk) return failed(AppendStage::kWriteMessage, step.error);
  if (int error = base.Close(); error != dos::kOk) {
    AppendResult close_failure =
        Failed(AppendStage::kWriteMessage, AppendError::kWriteFailed, error);
    close_failure.number = out.number;
    close_failure.header_record = out.header_record;
    return close_failure;
  }
  return out;
}

}  // namespace msgbase
