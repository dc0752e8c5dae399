// PlanNextPosting: where the next message of a base goes, or every reason why none may be
// posted. The one check behind both the posting (AppendMessage refuses what it refuses) and the
// sysop's checker (CheckBase and msgscan report the same reasons in the same words).
//
// A posting is refused, with one line for the sysop per reason, when:
//   - the base is shorter than record 1, or a number of record 1 is no whole number below 2^24;
//   - the lowest number lies above highest + 1;
//   - highest + 1 or active + 1 would reach 2^24, or the new header's record number would;
//   - record 1 carries an older board's "LOCKED" mark (a posting first waits for it to go);
//   - the index is there but cannot be opened, or is a FIFO, socket or device;
//   - a message that record 1 counts runs past the end of the file, or has a record count
//     below 2, where the plan steps over it;
//   - what follows the last message is neither an unfinished record nor a header numbered
//     highest + 1 (the two things an interrupted posting leaves), so it might be a message.
//
// The end of the messages: of the top 64 message numbers, the highest whose index entry points
// at a header that carries it is the anchor; from the anchor the headers numbered 1 to highest
// are stepped over by their record counts. Without an anchor the steps start at record 2. So a
// posting reads record 1, at most 256 bytes of the index and a header or two, whatever the size
// of the base; a base whose top index entries are all missing costs one walk from record 2.
//
// What lies past the end of the messages is a leftover of an interrupted posting: the next
// posting cuts it off and puts its message in its place, so that no message ever lands inside
// the span of a half-written one and a reader walking from record 2 reaches every message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/dosfile.h"
#include "msgbase/base_header.h"

namespace msgbase {

// How many of the top message numbers are looked up in the index for the anchor.
inline constexpr std::uint32_t kAnchorEntries = 64;

// The reason given for a base whose record 1 carries an older board's "LOCKED" mark.
inline constexpr std::string_view kLockMarkReason =
    "record 1 carries the LOCKED mark of a board writing to the base: postings wait for it and "
    "give up; if no board is writing, one stopped while it wrote (blanks at bytes 16-21 clear "
    "the mark)";

enum class Refusal {
  kDamagedBase,    // record 1, or the messages at the end of the base, are damaged
  kBaseFull,       // a number of the next message would reach 2^24
  kLockMark,       // record 1 carries "LOCKED"
  kIndexUnusable,  // the index cannot be opened (IndexAccess::open_error says why)
};

struct PostingRefusal {
  Refusal kind = Refusal::kDamagedBase;
  std::string reason;  // one line for the sysop
  bool operator==(const PostingRefusal&) const = default;
};

// The index as the plan gets it: open, missing, or unusable.
struct IndexAccess {
  std::string path;              // its DOS path
  int open_error = 0;            // 0: open; 2: missing (a posting creates it); else unusable
  dos::DosFile* file = nullptr;  // the open index when open_error is 0 (not owned)
};

// What an interrupted posting left past the last message.
struct Leftover {
  std::uint32_t first_record = 0;  // the record after the last message
  std::uint64_t bytes = 0;         // from there to the end of the file
  std::uint32_t number = 0;        // the number its header carries; 0: an unfinished record
  std::string problem;             // the line for the sysop: what it is and what to do
};

struct NextPosting {
  std::uint64_t length = 0;                 // the base file's length
  std::optional<MessageBaseHeader> header;  // record 1, when the file holds it
  std::optional<BaseNumbers> numbers;       // its numbers, when they are whole
  std::vector<PostingRefusal> refusals;     // empty: the base takes a posting

  // Set once the end of the messages is found (whatever else is refused):
  std::uint32_t number = 0;          // the new message's number: highest + 1
  std::uint32_t header_record = 0;   // its header's record: the one after the last message
  std::optional<Leftover> leftover;  // a posting cuts it off first

  bool ok() const { return refusals.empty(); }
};

// PlanNextPosting: reads the base (open, at least for reading) and the index, as above. Reads
// only; the file positions are left anywhere.
NextPosting PlanNextPosting(dos::DosFile& base, const IndexAccess& index);

}  // namespace msgbase
