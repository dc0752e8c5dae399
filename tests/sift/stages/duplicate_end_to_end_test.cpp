// The duplicate check end to end: sift runs the real dos-zdcs (through serl and the real
// adapters) against a board whose file area was indexed with --index, and the board's files are
// checked after each run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using sift_test::SiftBoard;
using testing_support::RunToolChecked;
using testing_support::WriteFile;

using Members = std::map<std::string, std::string>;  // name -> content

// Content: `size` bytes that differ for every seed.
std::string Content(int seed, std::size_t size) {
  // Each byte is one of twelve characters, ten letters plus a space and a newline, picked by a
  // generator seeded with `seed`. The same seed always gives the same text.
  std::mt19937 gen(static_cast<std::uint32_t>(seed));
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>("ABCDEFGHIJ \n"[gen() % 12]);
  return bytes;
}

// TenMembers: ten parts of 1-10 KiB and a FILE_ID.DIZ (which the checker leaves out).
Members TenMembers(int seed) {
  Members members;
  // Part i is 1024 × i bytes from seed seed × 100 + i. For example, seed 1 makes PART10.TXT 10240
  // bytes from seed 110, and seed 2 uses seeds 201 to 210, so no part of TenMembers(1) recurs in
  // TenMembers(2).
  for (int i = 1; i <= 10; ++i) {
    members["PART" + std::to_string(i) + ".TXT"] =
        Content(seed * 100 + i, static_cast<std::size_t>(1024 * i));
  }
  members["FILE_ID.DIZ"] = "A fine program (seed " + std::to_string(seed) + ")\r\n";
  return members;
}

enum class Format { kZip, kArj };

class DuplicateEndToEnd : public ::testing::Test {
 protected:
  DuplicateEndToEnd() {
    // Each built program is linked into the board's BIN folder, so that the C:\BIN\... paths in
    // the config lines resolve to it.
    for (const char* program :
         {"serl", "pixspec", "dos-unzip", "dos-arj", "dos-lha", "dos-scan", "dos-delf",
          "dos-tdcheck", "dos-zip", "dos-zipcomment", "dos-zdcs"}) {
      fs::create_symlink(testing_support::BinPath(program), board_.Host("BIN") / program);
    }
    for (const char* dir : {"FAIL", "FILES", "SRC"}) fs::create_directories(board_.Host(dir));
    config_ = sift_test::BaseConfigLines();
    // okextensions lists both ZIP and ARJ, so the repacked ARJ case reaches the duplicate check.
    for (const char* line : {"sshellpath=C:\\BIN\\SERL", "unzippath=C:\\BIN\\DOS-UNZIP",
                             "lhapath=C:\\BIN\\DOS-LHA", "arjpath=C:\\BIN\\DOS-ARJ",
                             "tdcheckpath=C:\\BIN\\DOS-TDCHECK", "delfpath=C:\\BIN\\DOS-DELF",
                             "zdcspath=C:\\BIN\\DOS-ZDCS", "okextensions=ZIP;LZH;ARJ;TXT"}) {
      config_.emplace_back(line);
    }
  }

  // Pack: the members written into a fresh source folder and packed with the real archiver.
  void Pack(Format format, const fs::path& archive, const Members& members) {
    // Each archive gets its own source folder named after it, and the archiver runs inside it, so
    // the members are stored by bare name.
    const fs::path src = board_.Host("SRC") / archive.filename();
    fs::create_directories(src);
    std::vector<std::string> argv = format == Format::kZip
                                        ? std::vector<std::string>{"zip", "-q", "-X"}
                                        : std::vector<std::string>{"arj", "a", "-y"};
    argv.push_back(archive.string());
    for (const auto& [name, data] : members) {
      WriteFile(src / name, data);
      argv.push_back(name);
    }
    RunToolChecked(src, argv);
  }

  // IndexFiles: dos-zdcs --index C:\FILES, as the sysop runs it once on setting up.
  void IndexFiles() {
    // DOSDRIVES maps drive C to the board root only while this scope lasts, so the index records
    // the files under C:\FILES.
    testing_support::ScopedEnv drives("DOSDRIVES", "C=" + board_.root().string());
    RunToolChecked(board_.root(),
                   {testing_support::BinPath("dos-zdcs").string(), "--index", "C:\\FILES"});
  }

  std::string DescriptionLine(const std::string& name) const {
    // The name is padded to 33 columns before the description text. A refusal's mark line, as
    // checked below, starts with 31 spaces.
    return std::string(33, ' ').replace(0, name.size(), name) + "A sample upload description\r\n";
  }

  sift_test::SiftResult RunOn(const std::string& name) {
    // The config, description, pass file and caller log are rewritten before every run, so each
    // case starts from the same board files whatever the last run did to them.
    board_.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(config_));
    board_.Write("PCB/UPDESC.1", DescriptionLine(name));
    board_.Write("PCB/PCBPass.Txt", "passed\r\n");
    board_.Write("LOG/CALLER1", "");
    return board_.Run({"C:\\UP\\" + name, "C:\\PCB", "C:\\SIFT"});
  }

  SiftBoard board_;
  // The index lies on the board, not beside the built programs.
  testing_support::ScopedEnv index_{"SIFT_DUPINDEX", board_.Host("SIFT/DUPINDEX.DB").string()};
  testing_support::ScopedEnv threshold_{"SIFT_DUPTHRESHOLD", std::nullopt};
  std::vector<std::string> config_;
};

// The cases run in order and share one board and index: the last case copies UP/NEW.ZIP, which the
// "new file" case posted and indexed.
TEST_F(DuplicateEndToEnd, IndexedBoardRefusesCopiesAndPostsNewFiles) {
  const Members original = TenMembers(1);
  Pack(Format::kZip, board_.Host("FILES/ORIGINAL.ZIP"), original);
  IndexFiles();

  Members one_changed = original;
  // Only PART10.TXT is replaced with 10 KiB from a fresh seed, so nine of ten parts still match
  // the index.
  one_changed["PART10.TXT"] = Content(999, 10 * 1024);

  struct Case {
    std::string name;
    std::string upload;
    std::function<void(const fs::path&)> make;
    std::string reason;   // the description mark; empty for a posted upload
    std::string verdict;  // sift's text on the duplicate row
  };
  const std::vector<Case> cases = {
      {"exact re-upload", "SAME.ZIP",
       [&](const fs::path& to) { fs::copy_file(board_.Host("FILES/ORIGINAL.ZIP"), to); },
       "ZDCS - 100% duplicate", "100% duplicate, file not posted. "},
      {"ZIP repacked as ARJ", "REPACK.ARJ",
       [&](const fs::path& to) { Pack(Format::kArj, to, original); }, "ZDCS - 100% duplicate",
       "100% duplicate, file not posted. "},
      {"one member of ten changed", "CHANGED.ZIP",
       [&](const fs::path& to) { Pack(Format::kZip, to, one_changed); }, "ZDCS - Partial duplicate",
       "Many duplicates, file not posted."},
      {"new file", "NEW.ZIP", [&](const fs::path& to) { Pack(Format::kZip, to, TenMembers(2)); },
       "", "No duplicates found, file posted."},
      // The posted upload went into the index: the next caller's copy is refused.
      {"copy of the file just posted", "NEWCOPY.ZIP",
       [&](const fs::path& to) { fs::copy_file(board_.Host("UP/NEW.ZIP"), to); },
       "ZDCS - 100% duplicate", "100% duplicate, file not posted. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(board_.Host("UP/" + c.upload));
    // The bytes are read before the run so that the copy left in UP or FAIL can be compared with
    // them.
    const std::string bytes = board_.Read("UP/" + c.upload);
    const auto result = RunOn(c.upload);
    EXPECT_NE(result.console.find(c.verdict), std::string::npos) << result.console;
    // Every run, posted or refused, must leave no PCBFail.Txt, no error log and no work folder.
    EXPECT_FALSE(board_.Exists("PCB/PCBFail.Txt"));
    EXPECT_EQ(board_.ErrorLog(), "");
    EXPECT_FALSE(board_.WorkDirLeft());
    // A posted upload stays unchanged in UP, the pass file is removed, and the caller log and
    // description stay as written.
    if (c.reason.empty()) {
      EXPECT_TRUE(board_.Read("UP/" + c.upload) == bytes) << "the posted upload was changed";
      EXPECT_FALSE(board_.Exists("FAIL/" + c.upload));
      EXPECT_FALSE(board_.Exists("PCB/PCBPass.Txt"));
      EXPECT_EQ(board_.Read("LOG/CALLER1"), "");
      EXPECT_EQ(board_.Read("PCB/UPDESC.1"), DescriptionLine(c.upload));
      EXPECT_NE(result.console.find("File passed."), std::string::npos);
    } else {
      // A refused upload moves byte for byte to FAIL, the pass file stays, and the log and
      // description each get a "Sifter >" line with the reason.
      EXPECT_FALSE(board_.Exists("UP/" + c.upload));
      EXPECT_TRUE(board_.Exists("FAIL/" + c.upload) && board_.Read("FAIL/" + c.upload) == bytes)
          << "the fail directory holds no copy of the upload";
      EXPECT_TRUE(board_.Exists("PCB/PCBPass.Txt"));
      EXPECT_NE(board_.Read("LOG/CALLER1").find("      Sifter > " + c.upload + " : " + c.reason),
                std::string::npos);
      EXPECT_EQ(board_.Read("PCB/UPDESC.1"), DescriptionLine(c.upload) + std::string(31, ' ') +
                                                 "| Sifter > " + c.reason + "\r\n");
      EXPECT_EQ(result.console.find("File passed."), std::string::npos);
    }
  }
}

}  // namespace
