// ARJ archives rewritten for safe extraction: every member name bare, no extended headers.
//
// The ARJ extractor writes "../" and absolute names as they stand even when told to drop paths,
// and loops on a name with a backslash, so it is only ever handed such a flat copy: each member's
// name becomes the text after its last "/" or "\" (stored_name.h; "MEMBER.<n>" for the n-th
// member when nothing is left), and no member keeps its extended headers, where link and device
// records live. The program in front, if any, is left out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archives {

// ArjFlatNames: the name each member has in a flat copy, in archive order; nothing when the
// header chain is broken.
std::optional<std::vector<std::string>> ArjFlatNames(std::string_view bytes);

// ArjFlatCopy: the flat copy of the whole archive; nothing when the header chain is broken.
std::optional<std::string> ArjFlatCopy(std::string_view bytes);

// ArjFlatCopy: the flat copy of only the members whose `keep` flag is set (one flag per member,
// in archive order); nothing when the chain is broken or `keep` does not fit.
std::optional<std::string> ArjFlatCopy(std::string_view bytes, const std::vector<bool>& keep);

}  // namespace archives
