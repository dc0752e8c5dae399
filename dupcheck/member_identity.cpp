/*
 * Picks the members that identify an archive's content and turns them into a sorted list of CRC-32
 * and size keys, with no repeats.
 */
#include "dupcheck/member_identity.h"

#include <algorithm>

#include "dosservices/strlib.h"

namespace dupcheck {

bool CountsForIdentity(std::string_view name, std::uint64_t size, bool is_file) {
  // Directories and empty files never count.
  if (!is_file || size == 0) return false;
  const std::size_t slash = name.find_last_of("/\\");
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return !dos::EqualsIgnoringCase(last, "FILE_ID.DIZ") &&
         !dos::EqualsIgnoringCase(last, "DESC.SDI");
}

std::vector<ContentKey> DistinctMembers(const std::vector<archives::ListedMember>& members) {
  std::vector<ContentKey> keys;
  for (const archives::ListedMember& m : members) {
    if (CountsForIdentity(m.name, m.size, m.is_file)) keys.push_back({m.crc32, m.size});
  }
  std::sort(keys.begin(), keys.end());
  // After sorting, equal keys sit next to each other. Two members with the same CRC-32 and size
  // therefore yield one key.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace dupcheck
