// Whether one host path lies within another, compared component by component, so that
// "/srv/bbs2" is not within "/srv/bbs" although its text starts with it. Pure path text: both
// paths are taken as given (make them canonical or lexically normal first).
//
//   inner                    outer       within  depth
//   /srv/bbs                 /srv/bbs    yes     3
//   /srv/bbs/PCB/UPDESC.1    /srv/bbs    yes     3
//   /etc/motd                /           yes     1
//   /srv/bbs2                /srv/bbs    no
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

namespace dos {

// DepthWithin: when `inner` is `outer` or lies below it, the number of `outer`'s components
// (how many of `inner`'s leading components are `outer`); nothing otherwise.
std::optional<std::size_t> DepthWithin(const std::filesystem::path& inner,
                                       const std::filesystem::path& outer);

// IsWithin: whether `inner` is `outer` or lies below it.
bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

}  // namespace dos
