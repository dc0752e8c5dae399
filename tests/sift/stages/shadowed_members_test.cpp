// An infected member must reach the virus scanner whatever else the upload holds: a harmless
// member of the same name in another folder, the same name in other letters, or the same name
// inside an archive within the upload. sift runs end to end here through serl, the real
// adapters, the real archivers and ClamAV (with the suite's test signature).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/sift/real_tools_board.h"

namespace {

namespace fs = std::filesystem;
using sift_test::ArchiveFormat;
using sift_test::kArchiveFormats;
using sift_test::kEicar;
using Member = sift_test::PackedMember;

const std::string kHarmless = "a harmless program\r\n";

using ShadowedMembersTest = sift_test::RealToolsBoard;

TEST_F(ShadowedMembersTest, EveryInfectedMemberIsFound) {
  struct Case {
    std::string label;
    // The members of the upload; an inner archive is made first from `inner` in `inner_format`.
    std::vector<Member> members;
    std::vector<Member> inner = {};
    std::string inner_format = "";
  };
  const std::vector<Case> cases = {
      {"one name in two folders", {{"a/EVIL.COM", kEicar}, {"b/EVIL.COM", kHarmless}}},
      {"one name in two cases", {{"EVIL.COM", kEicar}, {"evil.com", kHarmless}}},
      {"a harmless namesake in an embedded ZIP",
       {{"EVIL.COM", kEicar}},
       {{"EVIL.COM", kHarmless}},
       "ZIP"},
      {"a harmless namesake in an embedded ARJ",
       {{"EVIL.COM", kEicar}},
       {{"EVIL.COM", kHarmless}},
       "ARJ"},
      {"a harmless namesake in an embedded LZH",
       {{"EVIL.COM", kEicar}},
       {{"EVIL.COM", kHarmless}},
       "LZH"},
  };
  int number = 0;
  for (const ArchiveFormat& format : kArchiveFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(format.extension + ": " + c.label);
      const std::string stem = "UP" + std::to_string(++number);
      std::vector<Member> members = c.members;
      if (!c.inner_format.empty()) {
        const ArchiveFormat& inner_format =
            *std::find_if(kArchiveFormats.begin(), kArchiveFormats.end(),
                          [&](const ArchiveFormat& f) { return f.extension == c.inner_format; });
        const fs::path inner = Pack(inner_format, stem + "IN", c.inner);
        members.push_back({"INNER." + c.inner_format, testing_support::ReadFile(inner)});
      }
      const std::string name = stem + "." + format.extension;
      fs::rename(Pack(format, stem, members), board_.Host("UP/" + name));
      const std::string bytes = board_.Read("UP/" + name);

      const sift_test::SiftResult result = RunOn(name);
      EXPECT_NE(result.console.find("VIRUS DETECTED!!!"), std::string::npos) << result.console;
      EXPECT_EQ(board_.Read("PCB/PCBFail.Txt"), "There is a problem with " + name + "\r\n");
      EXPECT_NE(board_.Read("LOG/CALLER1").find(name + " failed VIRUS checking!"),
                std::string::npos);
      EXPECT_FALSE(board_.Exists("UP/" + name));
      EXPECT_EQ(board_.Read("FAIL/" + name), bytes);
      EXPECT_FALSE(board_.WorkDirLeft());
      board_.Write("LOG/CALLER1", "");
    }
  }
}

}  // namespace
