#include "adapters/extraction_rounds.h"

#include <map>

#include "adapters/command_line.h"
#include "archives/arj_flat_copy.h"
#include "archives/lzh_headers.h"
#include "archives/member_deletion.h"

namespace adapters {

namespace {

// Builds a keep-mask parallel to `rounds`: true only for members of the given round.
std::vector<bool> InRound(const std::vector<int>& rounds, int round) {
  std::vector<bool> keep;
  for (int r : rounds) keep.push_back(r == round);
  return keep;
}

}  // namespace

// Numbers each member by how many earlier members share its name. The first of a name gets round 0
// and the next gets round 1. E.g. "A.TXT", "a.txt", "B" give 0, 1, 0.
std::vector<int> ExtractionRounds(const std::vector<std::string>& flat_names) {
  std::map<std::string, int> seen;
  std::vector<int> rounds;
  rounds.reserve(flat_names.size());
  for (const std::string& name : flat_names) {
    // An empty name always goes to round 0 and is not counted against any other name.
    if (name.empty()) {
      rounds.push_back(0);
      continue;
    }
    std::string key = name;
    for (char& c : key) {
      // ASCII-only case folding, so "A.TXT" and "a.txt" share one key.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // The post-increment returns the count before this member, then raises it for the next member
    // of that name.
    rounds.push_back(seen[key]++);
  }
  return rounds;
}

std::optional<std::vector<int>> LzhExtractionRounds(std::string_view bytes) {
  const archives::MemberListing listing = archives::ListLzhMembers(bytes);
  // A header chain that cannot be walked gives no rounds at all.
  if (!listing.ok()) return std::nullopt;
  std::vector<std::string> names;
  for (const archives::ListedMember& member : listing.members) {
    // A Unix link is stored as "name|target" and made as "name".
    names.push_back(HostName(std::string_view(member.name).substr(0, member.name.find('|'))));
  }
  return ExtractionRounds(names);
}

std::optional<std::vector<int>> ArjExtractionRounds(std::string_view bytes) {
  std::optional<std::vector<std::string>> names = archives::ArjFlatNames(bytes);
  // Names that cannot be read from the ARJ headers give no rounds.
  if (!names) return std::nullopt;
  return ExtractionRounds(*names);
}

std::optional<std::string> LzhRoundCopy(std::string_view bytes, const std::vector<int>& rounds,
                                        int round) {
  // The result holds only the members whose round matches, in the order the archive has them.
  return archives::LzhKeeping(bytes, InRound(rounds, round));
}

std::optional<std::string> ArjFlatRoundCopy(std::string_view bytes, const std::vector<int>& rounds,
                                            int round) {
  return archives::ArjFlatCopy(bytes, InRound(rounds, round));
}

}  // namespace adapters
