/*
 * Carries out each write or cut of a posting after asking the hook, when one is set, whether it
 * happens. With no hook, or a kWrite answer, the whole write lands; kStop and kFail let only the
 * leading bytes_first bytes through and then report a stop or the disk-full error. An error from
 * the file itself takes precedence over what the hook asked for.
 */
#include "msgbase/posting_writes.h"

#include <algorithm>

#include "dosservices/doserror.h"

namespace msgbase {

// A value outside the listed steps also falls out of the switch and gets "CutBack".
std::string_view PostingStepName(PostingStep step) {
  switch (step) {
    case PostingStep::kCutLeftover:
      return "CutLeftover";
    case PostingStep::kMessageHeader:
      return "MessageHeader";
    case PostingStep::kText:
      return "Text";
    case PostingStep::kIndexEntry:
      return "IndexEntry";
    case PostingStep::kBaseHeader:
      return "BaseHeader";
    case PostingStep::kCutBack:
      break;
  }
  return "CutBack";
}

PostingWriter::Outcome PostingWriter::Write(PostingStep step, dos::DosFile& file,
                                            std::uint64_t offset, std::string_view bytes) {
  // The hook is told the full size, before any trimming.
  const WriteVerdict verdict = hook_ ? hook_({step, offset, bytes.size()}) : WriteVerdict{};
  if (verdict.action != WriteVerdict::Action::kWrite) {
    // Example: FailAfter(128) on a 640-byte text write lets 128 bytes reach the file and then
    // reports error 39.
    bytes = bytes.substr(0, std::min<std::uint64_t>(verdict.bytes_first, bytes.size()));
  }
  Outcome out;
  // A stop or failure with no leading bytes neither seeks nor writes; a plain kWrite still seeks,
  // even with an empty view.
  if (!bytes.empty() || verdict.action == WriteVerdict::Action::kWrite) {
    out.error = file.Seek(offset);
    if (out.error == dos::kOk) out.error = file.Write(bytes);
  }
  // A failed seek or write is returned as it is, without the stop or failure the hook asked for.
  if (out.error != dos::kOk) return out;
  if (verdict.action == WriteVerdict::Action::kStop) out.stopped = true;
  if (verdict.action == WriteVerdict::Action::kFail) out.error = dos::kDiskFull;
  return out;
}

PostingWriter::Outcome PostingWriter::Cut(PostingStep step, dos::DosFile& file,
                                          std::uint64_t length) {
  // For a cut the hook gets the target length as the offset and a size of 0; a stop or failure
  // leaves the file uncut.
  const WriteVerdict verdict = hook_ ? hook_({step, length, 0}) : WriteVerdict{};
  Outcome out;
  switch (verdict.action) {
    case WriteVerdict::Action::kWrite:
      out.error = file.Truncate(length);
      break;
    case WriteVerdict::Action::kStop:
      out.stopped = true;
      break;
    case WriteVerdict::Action::kFail:
      out.error = dos::kDiskFull;
      break;
  }
  return out;
}

}  // namespace msgbase
