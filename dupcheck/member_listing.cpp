/*
 * Selects the members that take part in matching and reduces them to sorted, distinct CRC-32 and
 * size keys. It works on this namespace's own ListedMember and uses a local case-insensitive name
 * comparison.
 */
#include "dupcheck/member_listing.h"

#include <algorithm>

namespace dupcheck {

namespace {

// An ASCII-only case comparison: strings of different lengths never match.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    // Only a to z is folded. Every other byte, including bytes above 127, must match exactly.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool CountsForIdentity(std::string_view name, std::uint64_t size, bool is_file) {
  if (!is_file || size == 0) return false;
  const std::size_t slash = name.find_last_of("/\\");
  // For example, "A/B\desc.sdi" reduces to "desc.sdi", which is left out.
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return !EqualsNoCase(last, "FILE_ID.DIZ") && !EqualsNoCase(last, "DESC.SDI");
}

std::vector<ContentKey> DistinctMembers(const std::vector<ListedMember>& members) {
  std::vector<ContentKey> keys;
  for (const ListedMember& m : members) {
    if (CountsForIdentity(m.name, m.size, m.is_file)) keys.push_back({m.crc32, m.size});
  }
  std::sort(keys.begin(), keys.end());
  // Sorting first lets unique drop every repeat. For example, {(7,10),(3,5),(7,10)} becomes
  // {(3,5),(7,10)}.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

}  // namespace dupcheck
