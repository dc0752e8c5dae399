/*
 * Walks outer's components alongside inner's; a mismatch, or inner ending first, means not within,
 * otherwise the depth is outer's component count ("/", "srv", "bbs" gives 3).
 */
#include "dosservices/path_within.h"

namespace dos {

std::optional<std::size_t> DepthWithin(const std::filesystem::path& inner,
                                       const std::filesystem::path& outer) {
  auto o = outer.begin();
  auto i = inner.begin();
  std::size_t depth = 0;
  for (; o != outer.end(); ++o, ++i, ++depth) {
    if (i == inner.end() || *i != *o) return std::nullopt;
  }
  return depth;
}

bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  return DepthWithin(inner, outer).has_value();
}

}  // namespace dos
