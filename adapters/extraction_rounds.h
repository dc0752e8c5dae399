// Extraction in rounds: members of one name reach the staging directory in different runs.
//
// An LZH or ARJ extractor that drops paths writes members of one name over each other, so such
// an archive is extracted in rounds, each from a copy that holds only that round's members
// (archives/member_deletion.h, archives/arj_flat_copy.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace adapters {

// ExtractionRounds: for members in archive order, given as the names they are extracted under
// (without paths), the round each one is extracted in: round r holds the (r+1)-th member of each
// name (ASCII case ignored), so that no member of one round overwrites another. An empty name
// (a directory entry) is in round 0. Every name once: all in round 0.
std::vector<int> ExtractionRounds(const std::vector<std::string>& flat_names);

// LzhExtractionRounds / ArjExtractionRounds: ExtractionRounds of an archive's members, by the
// names the extractor writes them under (for LZH: a Unix link "name|target" is made as "name"; for
// ARJ: the names of the flat copy); nothing when the header chain is broken.
std::optional<std::vector<int>> LzhExtractionRounds(std::string_view bytes);
std::optional<std::vector<int>> ArjExtractionRounds(std::string_view bytes);

// LzhRoundCopy: the LZH archive with the program in front and only the members of round `round`
// (rounds as LzhExtractionRounds gave them), byte for byte; nothing when the chain is broken.
std::optional<std::string> LzhRoundCopy(std::string_view bytes, const std::vector<int>& rounds,
                                        int round);

// ArjFlatRoundCopy: the flat copy (archives/arj_flat_copy.h) of only the members of round `round`.
std::optional<std::string> ArjFlatRoundCopy(std::string_view bytes, const std::vector<int>& rounds,
                                            int round);

}  // namespace adapters
