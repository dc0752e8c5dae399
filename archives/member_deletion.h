// LZH and ARJ archives with members cut out, everything else byte for byte as it was.
//
// The archivers' own delete commands read member names as options or wildcards, and their
// extractors take a whole archive, so the adapters have members cut out here instead: the
// headers are walked (lzh_headers.h, arj_headers.h) and each member kept is copied from its
// header to the end of its packed data, in archive order, behind whatever stood in front of the
// archive. A damaged archive is never rewritten: each function gives nothing for one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archives {

// LzhKeeping / ArjKeeping: the archive with only the members whose `keep` flag is set (one flag
// per member, in archive order), followed by the end mark; nothing when the header chain is
// broken or `keep` does not fit. ARJ damage-protection data, which describes the old layout, is
// dropped, and the main header no longer announces it.
std::optional<std::string> LzhKeeping(std::string_view bytes, const std::vector<bool>& keep);
std::optional<std::string> ArjKeeping(std::string_view bytes, const std::vector<bool>& keep);

// LzhWithoutMembers / ArjWithoutMembers: the archive without every member whose stored name is in
// `names`.
std::optional<std::string> LzhWithoutMembers(std::string_view bytes,
                                             const std::vector<std::string>& names);
std::optional<std::string> ArjWithoutMembers(std::string_view bytes,
                                             const std::vector<std::string>& names);

}  // namespace archives
