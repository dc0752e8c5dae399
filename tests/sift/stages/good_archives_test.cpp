// Good archives as other platforms' archivers make them pass the integrity test and the whole
// run: ARJ members whose names begin with a dot, ZIP members whose names or flags are stored in
// two forms (as Windows archivers store UTF-8 names), a ZIP64 self-extractor whose offsets were
// not adjusted, and small archives of data that packs very well. Damage and an archive that
// unpacks past the size cap still fail. sift runs end to end here through serl, the real
// adapters, the real archivers and ClamAV (with the suite's test signature).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/archive_edits.h"
#include "support/testenv.h"
#include "tests/sift/real_tools_board.h"

namespace {

namespace fs = std::filesystem;
using sift_test::ArchiveFormat;
using sift_test::kArchiveFormats;
using Member = sift_test::PackedMember;
using testing_support::EditZipCentral;
using testing_support::ZipCentralEntry;

const std::string kReadMe = "The fine data of this upload.\r\n";
// "CAFÉ.TXT": É is 0x90 in the DOS code page and C3 89 in UTF-8.
const std::string kDosName = "CAF\x90.TXT";
const std::string kUtf8Name = "CAF\xC3\x89.TXT";
// A dot-name hangs Debian's arj, so a test that breaks ends sooner than after 300 s.
const std::string kTimeout = "SIFT_TOOL_TIMEOUT=120";

class GoodArchivesTest : public sift_test::RealToolsBoard {
 protected:
  const ArchiveFormat& Format(const std::string& extension) {
    return *std::find_if(kArchiveFormats.begin(), kArchiveFormats.end(),
                         [&](const ArchiveFormat& f) { return f.extension == extension; });
  }

  // PackBytes: the bytes of an archive made by the real archiver (with `add` in place of the
  // format's own command when given).
  std::string PackBytes(const std::string& extension, const std::vector<Member>& members,
                        const std::vector<std::string>& add = {}) {
    ArchiveFormat format = Format(extension);
    if (!add.empty()) format.add = add;
    const std::string stem = "P" + std::to_string(++packed_);
    return testing_support::ReadFile(Pack(format, stem, members));
  }

  struct Case {
    std::string label;
    std::string name;                   // the upload, C:\UP\<name>
    std::function<std::string()> make;  // its bytes
  };

  // The cases that pass: each names one kind of good archive. Members are stored as they are,
  // so that a test can flip a byte of their data.
  std::vector<Case> GoodCases() {
    const std::string zeros(10u << 20, '\0');
    const std::vector<std::string> zip = {"zip", "-q", "-0"};
    const std::vector<std::string> arj = {"arj", "a", "-y", "-p1", "-m0"};
    return {
        {"ARJ member _rels/.rels", "RELS.ARJ",
         [&, arj] {
           return PackBytes("ARJ", {{"_rels/.rels", kReadMe}, {"README.TXT", kReadMe}}, arj);
         }},
        // arj cannot add a file called ".htaccess" (it hangs): the name is set afterwards.
        {"ARJ member .htaccess", "HTACCESS.ARJ",
         [&, arj] {
           return testing_support::RenameArjMember(
               PackBytes("ARJ", {{"Xhtaccess", kReadMe}, {"README.TXT", kReadMe}}, arj),
               "Xhtaccess", ".htaccess");
         }},
        {"ZIP: UTF-8 name in the central directory's Unicode path field, DOS code page in the "
         "local header",
         "UNIPATH.ZIP",
         [&, zip] {
           return EditZipCentral(
               PackBytes("ZIP", {{kDosName, kReadMe}}, zip), kDosName, [](ZipCentralEntry& entry) {
                 entry.extra += testing_support::ZipUnicodePath(kDosName, kUtf8Name);
               });
         }},
        {"ZIP: UTF-8 name and flag in the central directory only", "UTF8FLAG.ZIP",
         [&, zip] {
           return EditZipCentral(PackBytes("ZIP", {{kDosName, kReadMe}}, zip), kDosName,
                                 [](ZipCentralEntry& entry) {
                                   entry.name = kUtf8Name;
                                   entry.flags |= 0x800;
                                 });
         }},
        {"ZIP: flags that differ in an unused bit (UTF-8 on an ASCII name)", "FLAGS.ZIP",
         [&, zip] {
           return EditZipCentral(PackBytes("ZIP", {{"README.TXT", kReadMe}}, zip), "README.TXT",
                                 [](ZipCentralEntry& entry) { entry.flags |= 0x800; });
         }},
        {"ZIP64 self-extractor, offsets not adjusted for the program in front", "SFX64.ZIP",
         [&] {
           return "MZ" + std::string(5000, '\x90') +
                  PackBytes("ZIP", {{"README.TXT", kReadMe}}, {"zip", "-q", "-0", "-fz"});
         }},
        {"ZIP of 10 MiB of zeros", "ZEROS.ZIP",
         [&, zeros] {
           return PackBytes("ZIP", {{"ZEROS.DAT", zeros}}, {"zip", "-q", "-9"});
         }},
        {"ARJ of 10 MiB of zeros", "ZEROS.ARJ",
         [&, zeros] {
           return PackBytes("ARJ", {{"ZEROS.DAT", zeros}});
         }},
        {"LZH of 10 MiB of zeros", "ZEROS.LZH",
         [&, zeros] {
           return PackBytes("LZH", {{"ZEROS.DAT", zeros}});
         }},
    };
  }

  // ExpectPassed: the upload posted as it came, nothing held or refused.
  void ExpectPassed(const std::string& name, const std::string& bytes,
                    const sift_test::SiftResult& result) {
    EXPECT_NE(result.console.find("File passed."), std::string::npos) << result.console;
    EXPECT_EQ(result.console.find("FAILED CRC CHECKING"), std::string::npos) << result.console;
    EXPECT_FALSE(board_.Exists("PCB/PCBFail.Txt"));
    EXPECT_EQ(board_.ErrorLog(), "");
    EXPECT_TRUE(board_.Exists("UP/" + name) && board_.Read("UP/" + name) == bytes)
        << "the posted upload was changed";
    EXPECT_FALSE(board_.Exists("FAIL/" + name));
    EXPECT_EQ(board_.Read("LOG/CALLER1"), "");
    EXPECT_FALSE(board_.WorkDirLeft());
  }

  // ExpectRefused: the upload failed the integrity test: moved to the fail directory as it came.
  void ExpectRefused(const std::string& name, const std::string& bytes,
                     const sift_test::SiftResult& result) {
    EXPECT_NE(result.console.find("FAILED CRC CHECKING"), std::string::npos) << result.console;
    EXPECT_EQ(result.console.find("File passed."), std::string::npos) << result.console;
    EXPECT_EQ(board_.Read("PCB/PCBFail.Txt"), "There is a problem with " + name + "\r\n");
    EXPECT_FALSE(board_.Exists("UP/" + name));
    EXPECT_TRUE(board_.Exists("FAIL/" + name) && board_.Read("FAIL/" + name) == bytes)
        << "the fail directory holds no copy of the upload";
    EXPECT_FALSE(board_.WorkDirLeft());
  }

  int packed_ = 0;
};

TEST_F(GoodArchivesTest, WholeArchivesPass) {
  for (const Case& c : GoodCases()) {
    SCOPED_TRACE(c.label);
    const std::string bytes = c.make();
    board_.Write("UP/" + c.name, bytes);
    board_.Write("LOG/CALLER1", "");
    ExpectPassed(c.name, bytes, RunOn(c.name, {kTimeout}));
  }
}

// The same kinds with a byte of member data flipped are damaged; and zeros past the size cap's
// floor of 64 MiB, far more than 100 times the archive, are a bomb.
TEST_F(GoodArchivesTest, DamageAndBombsStillFail) {
  std::vector<Case> cases;
  for (Case c : GoodCases()) {
    if (c.name.rfind("ZEROS.", 0) == 0) continue;  // zeros have no byte to tell apart
    c.label = "flipped byte: " + c.label;
    c.make = [make = c.make] {
      std::string bytes = make();
      const std::size_t data = bytes.find("fine data");
      EXPECT_NE(data, std::string::npos);
      if (data != std::string::npos) bytes[data] ^= 0x20;
      return bytes;
    };
    cases.push_back(c);
  }
  const std::string zeros(80u << 20, '\0');
  cases.push_back({"ZIP of 80 MiB of zeros", "BOMB.ZIP", [&] {
                     return PackBytes("ZIP", {{"ZEROS.DAT", zeros}}, {"zip", "-q", "-9"});
                   }});
  cases.push_back({"ARJ of 80 MiB of zeros", "BOMB.ARJ", [&] {
                     return PackBytes("ARJ", {{"ZEROS.DAT", zeros}});
                   }});
  cases.push_back({"LZH of 80 MiB of zeros", "BOMB.LZH", [&] {
                     return PackBytes("LZH", {{"ZEROS.DAT", zeros}});
                   }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string bytes = c.make();
    board_.Write("UP/" + c.name, bytes);
    ExpectRefused(c.name, bytes, RunOn(c.name, {kTimeout}));
    board_.Write("LOG/CALLER1", "");
  }
}

}  // namespace
