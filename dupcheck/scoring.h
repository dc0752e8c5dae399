// The verdict on an upload, from what the index knows of its content.
//
//   code  when
//   3     the whole file is a known file, or every member of the upload is in one known archive
//   2     at least the threshold share of its members is in one known archive (default 75%)
//   1     some member is known anywhere (in an archive, or as a file of its own)
//   0     nothing is known
//
// Shares count distinct member contents (CRC-32 and unpacked size), so a repacked archive, or
// one with another comment or an extra file, is still found. A plain file (no archive) has no
// members: it is a duplicate (3) only as a whole; found inside an archive it scores 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace dupcheck {

inline constexpr int kDefaultThresholdPercent = 75;

struct MatchFacts {
  std::size_t member_total = 0;            // distinct members of the upload that take part
  std::optional<std::int64_t> whole_file;  // a known file with the same whole content
  std::map<std::int64_t, std::size_t> shared_by_archive;  // known archive id -> members shared
  std::size_t members_known_anywhere = 0;         // members found in any archive or as a file
  std::optional<std::int64_t> plain_file_inside;  // an archive holding a plain upload whole
};

struct Verdict {
  int code = 0;
  std::optional<std::int64_t> file_id;  // the known file or archive the verdict points at
  std::size_t shared = 0;               // members shared with that archive
  std::size_t total = 0;                // members of the upload
};

// Score: the verdict for the facts, with the share threshold in percent (1-100).
Verdict Score(const MatchFacts& facts, int threshold_percent);

}  // namespace dupcheck
