/*
 * Picks out the archive members whose last name component matches a DOS wildcard.
 */
#include "adapters/member_match.h"

#include "adapters/command_line.h"
#include "dosservices/wildcard.h"

namespace adapters {

std::vector<std::string> MatchMembers(const std::vector<std::string>& names,
                                      std::string_view dos_mask) {
  std::vector<std::string> matches;
  for (const std::string& name : names) {
    std::string last = HostName(name);
    // An empty last component, such as a directory entry ending in a separator, never matches, not
    // even "*".
    if (!last.empty() && dos::WildcardMatch(dos_mask, last)) matches.push_back(name);
  }
  return matches;
}

}  // namespace adapters
