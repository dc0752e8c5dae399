// One host path within another, component by component.
#include "dosservices/path_within.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(IsWithin, ComponentByComponent) {
  const struct {
    const char* inner;
    const char* outer;
    std::optional<std::size_t> depth;  // nothing: not within
  } cases[] = {
      {"/srv/bbs", "/srv/bbs", 3},
      {"/srv/bbs/PCB/UPDESC.1", "/srv/bbs", 3},
      {"/srv/bbs2", "/srv/bbs", std::nullopt},  // the text starts alike, the component does not
      {"/srv", "/srv/bbs", std::nullopt},
      {"/etc/motd", "/", 1},
      {"/srv/bb", "/srv/bbs", std::nullopt},
      {"/mnt/files/X", "/srv/bbs", std::nullopt},
      {"srv/bbs/X", "/srv/bbs", std::nullopt},  // relative is not absolute
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.inner) + " in " + c.outer);
    EXPECT_EQ(dos::DepthWithin(c.inner, c.outer), c.depth);
    EXPECT_EQ(dos::IsWithin(c.inner, c.outer), c.depth.has_value());
  }
}

}  // namespace
