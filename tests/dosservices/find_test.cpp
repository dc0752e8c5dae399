#include "dosservices/find.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/filetime.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

std::vector<std::string> FindAll(const std::string& spec, int mask, int* first_error = nullptr) {
  std::vector<std::string> names;
  dos::FindBuffer found;
  int error = dos::FindFirst(found, spec, mask);
  if (first_error != nullptr) *first_error = error;
  if (error != 0) return names;
  for (; error == 0; error = dos::FindNext(found)) names.push_back(dos::FoundName(found));
  EXPECT_EQ(error, 18);  // the end of a search that found something
  return names;
}

// A work directory as an archive leaves it: files in mixed case, a dot-file, a subdirectory,
// links to a file and to a directory.
class FindTest : public ::testing::Test {
 protected:
  FindTest() : drives_("DOSDRIVES", "C=" + root_.path().string()) {
    fs::create_directories(root_ / "WORK" / "SubDir.zip");
    WriteFile(root_ / "WORK" / "File_Id.Diz", "description");
    WriteFile(root_ / "WORK" / "readme", "no dot");
    WriteFile(root_ / "WORK" / ".hidden", "dot-file");
    WriteFile(root_ / "WORK" / "a.zip", "a");
    WriteFile(root_ / "WORK" / "B.ZIP", "bb");
    WriteFile(root_ / "WORK" / "SubDir.zip" / "inner.zip", "not listed");
    fs::create_symlink(root_ / "WORK" / "a.zip", root_ / "WORK" / "link.zip");
    fs::create_directory_symlink(root_ / "WORK" / "SubDir.zip", root_ / "WORK" / "dirlink.zip");
  }

  TempDir root_;
  ScopedEnv drives_;
};

TEST_F(FindTest, MaskZeroSkipsDotFilesMaskFourteenReturnsThemNeverDirectoriesOrLinks) {
  struct Case {
    const char* spec;
    int mask;
    std::vector<std::string> names;  // upper-cased, in host sort order
  };
  const Case cases[] = {
      {"C:\\WORK\\*.*", 0, {"B.ZIP", "FILE_ID.DIZ", "A.ZIP", "README"}},
      {"C:\\WORK\\*.*", 14, {".HIDDEN", "B.ZIP", "FILE_ID.DIZ", "A.ZIP", "README"}},
      {"c:/work/*.zip", 0, {"B.ZIP", "A.ZIP"}},
      {"C:\\WORK\\*.ZIP", 14, {"B.ZIP", "A.ZIP"}},
      {"C:\\WORK\\?.ZIP", 0, {"B.ZIP", "A.ZIP"}},
      {"C:\\WORK\\file_id.diz", 0, {"FILE_ID.DIZ"}},
      {"C:\\WORK\\.HIDDEN", 0, {}},
      {"C:\\WORK\\.HIDDEN", 14, {".HIDDEN"}},
      {"C:\\WORK\\SUBDIR.ZIP", 14, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spec) + " mask " + std::to_string(c.mask));
    EXPECT_EQ(FindAll(c.spec, c.mask), c.names);
  }
}

TEST_F(FindTest, TheStampNameIsNeverReturnedLookalikesAre) {
  // Only the exact stamp name is kept out of searches: an uploaded name that merely resembles
  // it is found like any other dot-file.
  WriteFile(root_ / "WORK" / std::string(dos::kStampName), "stamp");
  WriteFile(root_ / "WORK" / ".~SIFTWORK.ZIP", "lookalike");
  WriteFile(root_ / "WORK" / ".~siftwork", "other case");
  // The name in another case is another host file, and is found (shown upper-cased).
  EXPECT_EQ(FindAll("C:\\WORK\\.*", 14),
            (std::vector<std::string>{".HIDDEN", ".~SIFTWORK.ZIP", ".~SIFTWORK"}));
  EXPECT_EQ(FindAll("C:\\WORK\\*.ZIP", 14),
            (std::vector<std::string>{".~SIFTWORK.ZIP", "B.ZIP", "A.ZIP"}));
}

TEST_F(FindTest, ErrorsTellMissingDirectoryFromNoMatch) {
  struct Case {
    const char* spec;
    int error;
  };
  const Case cases[] = {
      {"C:\\WORK\\*.ARJ", 18}, {"C:\\WORK\\NONE.ARJ", 2},    {"C:\\NOPE\\*.*", 3},
      {"Q:\\WORK\\*.*", 3},    {"C:\\WORK\\README\\*.*", 3}, {"", 2},
      {"C:\\WORK\\", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    int error = -1;
    EXPECT_TRUE(FindAll(c.spec, 14, &error).empty());
    EXPECT_EQ(error, c.error);
  }
}

// One listing for several patterns answers as a search per pattern would, mask and all.
TEST_F(FindTest, FindsEachAnswersAsOneSearchPerPattern) {
  WriteFile(root_ / "WORK" / ".secret.arj", "hidden");
  const std::vector<std::string_view> patterns = {
      "*.ZIP", "*.LZH", "*.ARJ", "FILE_ID.DIZ", "*.*", "SUBDIR.ZIP", "LINK.ZIP", "README", ""};
  ScopedCwd cwd(root_ / "WORK");
  for (const char* directory :
       {"C:\\WORK", "C:\\WORK\\", "c:/work", ".", "C:\\NOPE", "C:\\WORK\\README"}) {
    for (const int mask : {0, 14}) {
      SCOPED_TRACE(std::string(directory) + " mask " + std::to_string(mask));
      const std::vector<bool> finds = dos::FindsEach(directory, patterns, mask);
      ASSERT_EQ(finds.size(), patterns.size());
      for (std::size_t i = 0; i < patterns.size(); ++i) {
        dos::FindBuffer found;
        const int error =
            dos::FindFirst(found, std::string(directory) + "\\" + std::string(patterns[i]), mask);
        EXPECT_EQ(finds[i], error == 0) << patterns[i];
      }
    }
  }
  // The answers are not all alike, so the table tells a wrong one.
  const std::vector<bool> work = dos::FindsEach("C:\\WORK", patterns, 14);
  EXPECT_EQ(work, (std::vector<bool>{true, false, true, true, true, false, false, true, false}));
}

TEST_F(FindTest, RelativeSpecsSearchTheCurrentDirectory) {
  ScopedCwd cwd(root_ / "WORK");
  EXPECT_EQ(FindAll("*.ZIP", 0), (std::vector<std::string>{"B.ZIP", "A.ZIP"}));
  EXPECT_EQ(FindAll("C:*.ZIP", 0), (std::vector<std::string>{"B.ZIP", "A.ZIP"}));
  EXPECT_EQ(FindAll("\\WORK\\B.*", 0), (std::vector<std::string>{"B.ZIP"}));
}

TEST_F(FindTest, FoundDateSizeAndLongNames) {
  // 5 March 1994 reads as 03-05-1994; a date before 1980 reads as 01-01-1980.
  testing_support::SetLocalMtime(root_ / "WORK" / "B.ZIP", {1994, 3, 5, 12, 0, 0});
  testing_support::SetLocalMtime(root_ / "WORK" / "a.zip", {1975, 6, 30, 8, 0, 0});
  const std::string long_name = std::string(100, 'n') + ".zip";
  WriteFile(root_ / "WORK" / long_name, "12345");

  dos::FindBuffer found;
  ASSERT_EQ(dos::FindFirst(found, "C:\\WORK\\*.ZIP", 0), 0);
  EXPECT_EQ(dos::FoundName(found), "B.ZIP");
  EXPECT_EQ(dos::FoundDate(found), "03-05-1994");
  EXPECT_EQ(dos::FoundSize(found), 2u);
  EXPECT_FALSE(found.current.read_only);
  ASSERT_EQ(dos::FindNext(found), 0);
  EXPECT_EQ(dos::FoundName(found), "A.ZIP");
  EXPECT_EQ(dos::FoundDate(found), "01-01-1980");
  ASSERT_EQ(dos::FindNext(found), 0);
  EXPECT_EQ(dos::FoundName(found), std::string(100, 'N') + ".ZIP");  // kept whole
  EXPECT_EQ(dos::FoundSize(found), 5u);
  EXPECT_EQ(dos::FindNext(found), 18);
  EXPECT_EQ(dos::FindNext(found), 18);
}

TEST_F(FindTest, AFileIsLookedAtWhenTheSearchComesToIt) {
  // The names are those there when the search starts; each is looked at when FindNext reaches
  // it: one removed by then is skipped, one grown shows its new size.
  WriteFile(root_ / "WORK" / "c.zip", "c");
  dos::FindBuffer found;
  ASSERT_EQ(dos::FindFirst(found, "C:\\WORK\\*.ZIP", 0), 0);
  EXPECT_EQ(dos::FoundName(found), "B.ZIP");
  fs::remove(root_ / "WORK" / "a.zip");
  WriteFile(root_ / "WORK" / "c.zip", "grown");
  WriteFile(root_ / "WORK" / "d.zip", "new");  // not part of this search
  ASSERT_EQ(dos::FindNext(found), 0);
  EXPECT_EQ(dos::FoundName(found), "C.ZIP");
  EXPECT_EQ(dos::FoundSize(found), 5u);
  EXPECT_EQ(dos::FindNext(found), 18);
}

TEST_F(FindTest, ReadOnlyMeansNoOwnerWrite) {
  fs::permissions(root_ / "WORK" / "B.ZIP", fs::perms::owner_write, fs::perm_options::remove);
  dos::FindBuffer found;
  ASSERT_EQ(dos::FindFirst(found, "C:\\WORK\\B.ZIP", 0), 0);
  EXPECT_TRUE(found.current.read_only);
}

}  // namespace
