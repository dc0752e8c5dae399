// The writes of a posting, one by one, and the hook that may stop or fail any of them.
//
// A posting changes the base and its index in these steps, in this order (AppendMessage):
//
//   step            file   what
//   kCutLeftover    base   only when an interrupted posting left records past the last message:
//                          the base is cut back to the end of its last message
//   kMessageHeader  base   the new header, with its final record count, after the last message
//   kText           base   the text records, in one write
//   kIndexEntry     index  the new message's entry (the index grows to it when short)
//   kBaseHeader     base   record 1: highest number + 1, one more active message
//   kCutBack        base   only after a failed write: the base cut back to where the message began
//
// The hook sees each step before it is made and answers whether it happens. Stopping is what a
// killed posting does (nothing more is written, nothing is cleaned up); failing is what a full
// disk does (the posting cleans up and reports the error). Either may let the first bytes of the
// write through first, as a kill or a full disk can in the middle of a long write.
//
//   AppendOptions options;
//   options.before_write = [](const PostingWrite& w) {
//     return w.step == PostingStep::kText ? WriteVerdict::StopAfter(128) : WriteVerdict{};
//   };
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "dosservices/dosfile.h"

namespace msgbase {

enum class PostingStep {
  kCutLeftover,
  kMessageHeader,
  kText,
  kIndexEntry,
  kBaseHeader,
  kCutBack,
};

// PostingStepName: the step's name in the table above without the k ("MessageHeader").
std::string_view PostingStepName(PostingStep step);

struct PostingWrite {
  PostingStep step = PostingStep::kMessageHeader;
  std::uint64_t offset = 0;  // where the bytes go; for a cut, the length the file is cut to
  std::uint64_t size = 0;    // how many bytes; 0 for a cut
};

struct WriteVerdict {
  enum class Action {
    kWrite,  // the write happens
    kStop,   // the posting ends here as if killed
    kFail,   // the write fails with a full disk (DOS error 39)
  };
  Action action = Action::kWrite;
  std::uint64_t bytes_first = 0;  // with kStop or kFail: the leading bytes still written

  static WriteVerdict StopAfter(std::uint64_t bytes) { return {Action::kStop, bytes}; }
  static WriteVerdict FailAfter(std::uint64_t bytes) { return {Action::kFail, bytes}; }
};

// WriteHook: asked before every write of a posting; empty lets every write happen.
using WriteHook = std::function<WriteVerdict(const PostingWrite&)>;

// PostingWriter: makes a posting's writes through its hook.
class PostingWriter {
 public:
  struct Outcome {
    int error = 0;         // a DOS error code; 39 for a failure the hook asked for
    bool stopped = false;  // the hook stopped the posting here
    bool ok() const { return error == 0 && !stopped; }
  };

  explicit PostingWriter(const WriteHook& hook) : hook_(hook) {}

  // Write: `bytes` at `offset` of `file`.
  Outcome Write(PostingStep step, dos::DosFile& file, std::uint64_t offset, std::string_view bytes);

  // Cut: `file` cut to `length` bytes.
  Outcome Cut(PostingStep step, dos::DosFile& file, std::uint64_t length);

 private:
  const WriteHook& hook_;
};

}  // namespace msgbase
