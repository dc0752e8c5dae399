// AppendMessage: posts one message at the end of a message base and enters it in the index.
//
//   auto text = msgbase::TextToRecords(expanded_template);
//   auto header = msgbase::PostedHeader(to, "SYSOP", "SIFTER - UPLOAD FAILURE", dos::LocalNow());
//   msgbase::AppendResult r = msgbase::AppendMessage("C:\\PCB\\MAIN\\MSGS", header, text);
//   if (!r.ok()) report the failure with the step code of r.stage
//
// With H the highest and L the lowest message number of record 1, the message gets number
// H + 1 and its header goes to record R, the record after the last message that record 1
// counts (next_posting.h finds it from the index without reading the whole base). The writes
// come in this order (posting_writes.h names them):
//
//   1. only when an interrupted posting left records past the last message: the base is cut
//      back to the end of its last message (R - 1 records);
//   2. the header at record R, with its final record count;
//   3. the text records right after it;
//   4. the index entry R at byte ((H + 1) - L) x 4 (an index that is missing is created; a short
//      one grows, the bytes up to the entry reading as zeros);
//   5. record 1 with highest number H + 1 and one more active message.
//
// Write 5 alone posts the message: stopped before it, the posting leaves records past the last
// message that record 1 does not count, starting with a header numbered H + 1 (or less than a
// record), and the next posting cuts them off and takes their place. So a message never lands
// inside the span of a half-written one, and a reader stepping from record 2 by the record
// counts always reaches the last message.
//
// The base is opened once for the whole posting (the record lock belongs to that open file);
// the index is opened before the base is first written.
//
// Other writers are kept out from the read of record 1 to the write of record 1: the base is
// held under an exclusive host record lock over the whole file (dosservices/dosfile.h), taken
// with a bounded wait, and a record 1 that carries an older board's "LOCKED" mark is waited for
// within the same bound.
//
// A text of more than 254 records is cut to its first 254 records (the record-count byte holds
// no more), so that the message still reaches its reader.
//
// Failures return a result and never throw or abort. Nothing at all is written when the base
// cannot be opened or locked, when the plan refuses the base (next_posting.h: damaged or full;
// AppendResult::reason says why, in msgscan's words), when the index cannot be opened or is no
// regular file, or when the text is not whole records. A write that fails before record 1 is
// updated cuts the base back to where the message began.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/message_header.h"
#include "msgbase/posting_writes.h"

namespace msgbase {

// Where a posting stopped; the board's posting reports these as step codes:
//   kOpenBase 4240, kWriteMessage 4250, kOpenIndex 4260, kWriteIndex 4270.
// A failure at any stage but the closing of the base leaves the message uncounted by record 1.
enum class AppendStage {
  kOpenBase,
  kWriteMessage,
  kOpenIndex,
  kWriteIndex,
};

enum class AppendError {
  kNone,
  kOpenFailed,     // the base or the index cannot be opened (dos_error says why)
  kLockTimeout,    // another writer held the base's record lock for the whole wait
  kLockMarkStays,  // record 1 still carried "LOCKED" when the wait ran out
  kDamagedBase,    // record 1 or the last messages are damaged (reason says how)
  kBaseFull,       // the next message or record number would reach 2^24
  kBadText,        // the text is empty or not whole 128-byte records
  kWriteFailed,    // a read or write failed (dos_error says why, 39 for a full disk)
  kStopped,        // AppendOptions::before_write stopped it, as a kill would (nothing cleaned up)
};

struct AppendResult {
  AppendError error = AppendError::kNone;
  AppendStage stage = AppendStage::kWriteIndex;  // where it stopped; the last stage on success
  int dos_error = 0;
  std::uint32_t number = 0;         // the message number given (H + 1)
  std::uint32_t header_record = 0;  // R
  std::uint32_t text_records = 0;   // text records written (after a cut)
  bool text_cut = false;            // the text was cut to 254 records
  std::string reason;               // why a damaged or full base was refused, as msgscan says it

  bool ok() const { return error == AppendError::kNone; }
};

struct AppendOptions {
  int lock_timeout_ms = 5000;  // for the record lock and for the "LOCKED" mark together
  WriteHook before_write;      // asked before each write (tests stop or fail postings with it)
};

// AppendMessage: appends a message with `header` (its number and record count are set here)
// and `text_records` (TextToRecords) to the base at the DOS path `base_path`, as above.
AppendResult AppendMessage(std::string_view base_path, MessageHeader header,
                           std::string_view text_records, const AppendOptions& options = {});

}  // namespace msgbase
