// DOS wildcard matching of whole host names, as a long-name DOS find does.
//
//   pattern   name         match   why
//   *.*       README       yes     "*.*" matches every name, also one without a dot
//   *.ZIP     file.zip     yes     ASCII case is ignored
//   ?.TXT     AB.TXT       no      "?" is exactly one character
//   FILE.*    FILE         yes     a pattern ending in ".*" also matches the bare name
//   *         a.b.c        yes     "*" runs over dots too
#pragma once

#include <string_view>

namespace dos {

// WildcardMatch: true when the host name matches the DOS wildcard pattern.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// HasWildcard: true when the text holds "*" or "?".
bool HasWildcard(std::string_view text);

}  // namespace dos
