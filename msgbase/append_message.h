// AppendMessage: posts one message at the end of a message base and enters it in the index.
//
//   auto text = msgbase::TextToRecords(expanded_template);
//   auto header = msgbase::PostedHeader(to, "SYSOP", "SIFTER - UPLOAD FAILURE", dos::LocalNow());
//   msgbase::AppendResult r = msgbase::AppendMessage("C:\\PCB\\MAIN\\MSGS", header, text);
//   if (!r.ok()) report the failure with the step code of r.stage
//
// With H the highest and L the lowest message number of record 1, the message gets number
// H + 1 and its header goes to record R, the record just past the end of the file (a file
// whose length is no multiple of 128 counts its last partial record as a whole one, so nothing
// already in the file is overwritten). The base is written in this order: the message (the
// header with its final record count and the text records after it) in one write, record 1
// with highest number H + 1 and one more active message, and last the index entry R at byte
// ((H + 1) - L) x 4 (an index that is missing is created; a short one grows, the bytes up to the
// entry reading as zeros). A posting killed at any moment therefore never leaves record 1
// counting a message that is not whole, nor a header that claims records the file does not
// have; at worst a whole message that record 1 does not count stays at the end, which the next
// posting steps over.
//
// The base is opened once for the whole posting (the record lock belongs to that open file) and
// written in the order above; the index is opened before the base is first written.
//
// Other writers are kept out from the read of record 1 to the write of the index: the base is
// held under an exclusive host record lock over the whole file (dosservices/dosfile.h), taken
// with a bounded wait, and a record 1 that carries an older board's "LOCKED" mark is waited for
// within the same bound. Only record 1 and the file's length are read, never the whole base.
//
// A text of more than 254 records is cut to its first 254 records (the record-count byte holds
// no more), so that the message still reaches its reader.
//
// Failures return a result and never throw or abort. Nothing at all is written when the base
// cannot be opened or locked, when record 1 is damaged (a file shorter than one record, a
// number in record 1 that is no whole number below 2^24, a lowest number above H + 1), when the
// index cannot be opened, or when the text is not whole records. A write that fails before
// record 1 is updated cuts the base back to its old length.
#pragma once

#include <cstdint>
#include <string_view>

#include "msgbase/message_header.h"

namespace msgbase {

// Where a posting stopped; the board's posting reports these as step codes:
//   kOpenBase 4240, kWriteMessage 4250, kOpenIndex 4260, kWriteIndex 4270.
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
  kDamagedBase,    // record 1 is missing or its numbers are garbage
  kBaseFull,       // the next message or record number would reach 2^24
  kBadText,        // the text is empty or not whole 128-byte records
  kWriteFailed,    // a read or write failed (dos_error says why, 39 for a full disk)
};

struct AppendResult {
  AppendError error = AppendError::kNone;
  AppendStage stage = AppendStage::kWriteIndex;  // where it stopped; the last stage on success
  int dos_error = 0;
  std::uint32_t number = 0;         // the message number given (H + 1)
  std::uint32_t header_record = 0;  // R
  std::uint32_t text_records = 0;   // text records written (after a cut)
  bool text_cut = false;            // the text was cut to 254 records

  bool ok() const { return error == AppendError::kNone; }
};

struct AppendOptions {
  int lock_timeout_ms = 5000;  // for the record lock and for the "LOCKED" mark together
};

// AppendMessage: appends a message with `header` (its number and record count are set here)
// and `text_records` (TextToRecords) to the base at the DOS path `base_path`, as above.
AppendResult AppendMessage(std::string_view base_path, MessageHeader header,
                           std::string_view text_records, const AppendOptions& options = {});

}  // namespace msgbase
