// Which archive members a DOS wildcard names.
//
// The adapters match DOS wildcards against member names themselves (ASCII case ignored, as the
// DOS archivers do) and hand the real tool exact names, so that no name from an upload reaches
// the tool's own option or wildcard parsing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace adapters {

// MatchMembers: the stored names whose last component (see HostName) matches a DOS wildcard.
std::vector<std::string> MatchMembers(const std::vector<std::string>& names,
                                      std::string_view dos_mask);

}  // namespace adapters
