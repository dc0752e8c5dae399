// An infected member must reach the virus scanner whatever else the upload holds: a harmless
// member of the same name in another folder, the same name in other letters, or the same name
// inside an archive within the upload. sift runs end to end here through serl, the real
// adapters, the real archivers and ClamAV (with the suite's test signature).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;

const std::string kEicar = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
const std::string kHarmless = "a harmless program\r\n";

struct Format {
  std::string extension;
  std::vector<std::string> add;  // the real archiver's add command, archive and names follow
};

const std::vector<Format> kFormats = {
    {"ZIP", {"zip", "-q"}},
    {"ARJ", {"arj", "a", "-y", "-p1"}},  // -p1: the folder names are kept in the archive
    {"LZH", {"lha", "aq"}},
};

struct Member {
  std::string name;  // with its folder, as stored
  std::string bytes;
};

class ShadowedMembersTest : public ::testing::Test {
 protected:
  ShadowedMembersTest() {
    for (const char* program : {"serl", "dos-unzip", "dos-arj", "dos-lha", "dos-scan", "dos-delf",
                                "dos-zip", "dos-zipcomment"}) {
      fs::create_symlink(testing_support::BinPath(program), board_.Host("BIN") / program);
    }
    fs::create_directories(board_.Host("FAIL"));
    std::vector<std::string> config = sift_test::BaseConfigLines();
    for (const char* line :
         {"sshellpath=C:\\BIN\\SERL", "unzippath=C:\\BIN\\DOS-UNZIP", "lhapath=C:\\BIN\\DOS-LHA",
          "arjpath=C:\\BIN\\DOS-ARJ", "scanpath=C:\\BIN\\DOS-SCAN", "delfpath=C:\\BIN\\DOS-DELF",
          "zippath=C:\\BIN\\DOS-ZIP", "recompath=C:\\BIN\\DOS-ZIPCOMMENT",
          "okextensions=ZIP;LZH;ARJ"}) {
      config.emplace_back(line);
    }
    board_.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(config));
  }

  // Pack: an archive made by the real archiver from members written into a fresh folder.
  fs::path Pack(const Format& format, const std::string& stem, const std::vector<Member>& members) {
    const fs::path src = board_.Host("SRC/" + stem);
    fs::create_directories(src);
    const fs::path archive = board_.Host("SRC/" + stem + "." + format.extension);
    std::vector<std::string> argv = format.add;
    argv.push_back(archive.string());
    for (const Member& member : members) {
      fs::create_directories((src / member.name).parent_path());
      testing_support::WriteFile(src / member.name, member.bytes);
      argv.push_back(member.name);
    }
    testing_support::RunToolChecked(src, argv);
    return archive;
  }

  sift_test::SiftResult RunOn(const std::string& name) {
    board_.Write("PCB/UPDESC.1", std::string(33, ' ').replace(0, name.size(), name) +
                                     "A sample upload description\r\n");
    return board_.Run({"C:\\UP\\" + name, "C:\\PCB", "C:\\SIFT"});
  }

  sift_test::SiftBoard board_;
  // The suite's test signature is the only database here.
  testing_support::ScopedEnv test_signature_{"SIFT_SCAN_TEST_SIGNATURE_ONLY", "yes"};
};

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
  for (const Format& format : kFormats) {
    for (const Case& c : cases) {
      SCOPED_TRACE(format.extension + ": " + c.label);
      const std::string stem = "UP" + std::to_string(++number);
      std::vector<Member> members = c.members;
      if (!c.inner_format.empty()) {
        const Format& inner_format =
            *std::find_if(kFormats.begin(), kFormats.end(),
                          [&](const Format& f) { return f.extension == c.inner_format; });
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
