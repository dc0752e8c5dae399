#include "sift/text/macros.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dosservices/text_lines.h"
#include "support/testenv.h"

namespace {

using sift::ExpandMacros;
using sift::MacroValues;

MacroValues SampleValues() {
  MacroValues v;
  v.file_name = "FILE.ZIP";
  v.type = "PKZIP";
  v.date = "03-05-1996";
  v.time = "14:07:09";
  v.bbs_name = "The Sample Board";
  v.user_name = "JOHN CALLER              ";
  v.member_count = "12";
  v.newest_date = "02-01-1996";
  v.trashcan_entry = "WAREZ";
  v.oldest_date = "01-01-1990";
  v.version = "2.0";
  v.date_limit = "03-05-1994";
  v.found_diz = true;
  v.node = "3";
  v.conference = "7";
  v.virus_names = "Eicar-Test-Signature, Win.Test.Other";
  v.duplicate_file = "C:\\FILES\\GAME.ZIP";
  v.held_cause = "scanpath= C:\\BIN\\SCAN: the scanner has no virus database (exit 207)";
  return v;
}

TEST(ExpandMacrosTest, EveryCodeGetsItsValue) {
  struct Case {
    std::string line;
    std::string expanded;
  };
  const Case cases[] = {
      {"@SFILENAME@", "FILE.ZIP"},
      {"@STYPE@", "PKZIP"},
      {"@SUPLDATE@", "03-05-1996"},
      {"@SUPLTIME@", "14:07:09"},
      {"@SBBSNAME@", "The Sample Board"},
      {"[@SUSERNAME@]", "[JOHN CALLER]"},
      {"@SNUMMEMBERS@", "12"},
      {"@SNEWEST@", "02-01-1996"},
      {"@STCANTEXT@", "WAREZ"},
      {"@SOLDEST@", "01-01-1990"},
      {"@SPASSFAIL@ @SFAILREASON@", "passed No errors found"},
      {"@SVERSION@", "2.0"},
      {"@SDATELIMIT@", "03-05-1994"},
      {"@SFOUNDDIZ@", "found"},
      {"@SNODE@", "3"},
      {"@SCONFERENCE@", "7"},
      {"Virus: @SVIRUSNAME@", "Virus: Eicar-Test-Signature, Win.Test.Other"},
      {"Matches @SDUPEFILE@", "Matches C:\\FILES\\GAME.ZIP"},
      {"@SHELDCAUSE@", "scanpath= C:\\BIN\\SCAN: the scanner has no virus database (exit 207)"},
      {"No code here, trailing blanks kept   ", "No code here, trailing blanks kept   "},
      {"@SFILENAME@ and @SFILENAME@", "FILE.ZIP and FILE.ZIP"},
      // Case matters; unknown codes and lone @ signs stay.
      {"@sfilename@ @SFILE@ @S @", "@sfilename@ @SFILE@ @S @"},
      {"@SFILENAME@@SNODE@", "FILE.ZIP3"},
      // Bytes from outside pass through: NUL, 0xFF, CP437 box characters.
      {std::string("a\0b\xff\xc4@SNODE@", 12), std::string("a\0b\xff\xc4"
                                                           "3",
                                                           6)},
      {"", ""},
  };
  const MacroValues values = SampleValues();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ExpandMacros(c.line, values), c.expanded);
  }
}

TEST(ExpandMacrosTest, FailureWordsAndDefaults) {
  MacroValues values = SampleValues();
  values.pass_fail = "FAILED";
  values.failed_test = "DATE checking";
  EXPECT_EQ(ExpandMacros("@SPASSFAIL@ @SFAILREASON@", values), "FAILED DATE checking");
  values.found_diz = false;
  EXPECT_EQ(ExpandMacros("DIZ @SFOUNDDIZ@", values), "DIZ not found");
  // Values no stage has set expand to nothing.
  EXPECT_EQ(ExpandMacros("<@SNUMMEMBERS@|@STCANTEXT@>", MacroValues{}), "<|>");
  // Evidence the run does not have says so instead of leaving a gap in the sentence.
  EXPECT_EQ(ExpandMacros("<@SVIRUSNAME@|@SDUPEFILE@|@SHELDCAUSE@>", MacroValues{}),
            "<not named|not named|not held>");
}

TEST(ExpandMacrosTest, BoardNameIsCutTo43Characters) {
  MacroValues values;
  values.bbs_name = std::string(43, 'B') + "CUT";
  EXPECT_EQ(ExpandMacros("@SBBSNAME@", values), std::string(43, 'B'));
}

TEST(ExpandMacrosTest, ValuesHoldingCodes) {
  // A value holding its own code is not expanded again by it ...
  MacroValues values;
  values.file_name = "@SFILENAME@.ZIP";
  EXPECT_EQ(ExpandMacros("@SFILENAME@ @SFILENAME@", values), "@SFILENAME@.ZIP @SFILENAME@.ZIP");
  // ... but codes later in the table are looked for in values put in by earlier ones,
  values.file_name = "@SNODE@";
  values.node = "5";
  EXPECT_EQ(ExpandMacros("@SFILENAME@", values), "5");
  // while an earlier code in a later value stays.
  values.user_name = "@SFILENAME@";
  EXPECT_EQ(ExpandMacros("@SUSERNAME@", values), "@SFILENAME@");
}

TEST(ExpandMacrosTest, OutsideEvidenceIsNeverExpandedFurther) {
  // A file on the board, a scanner's name and a host error text may hold any "@S...@" text; what
  // they insert is shown as it is, whatever code it holds.
  struct Case {
    const char* label;
    void (*set)(MacroValues&, const std::string&);
    std::string line;
  };
  const Case cases[] = {
      {"virus name", [](MacroValues& v, const std::string& t) { v.virus_names = t; },
       "@SVIRUSNAME@"},
      {"matched file", [](MacroValues& v, const std::string& t) { v.duplicate_file = t; },
       "@SDUPEFILE@"},
      {"held cause", [](MacroValues& v, const std::string& t) { v.held_cause = t; },
       "@SHELDCAUSE@"},
  };
  const std::string planted = "X@SFILENAME@@SUSERNAME@@SNODE@@SVIRUSNAME@@SDUPEFILE@@SHELDCAUSE@";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MacroValues values = SampleValues();
    c.set(values, planted);
    EXPECT_EQ(ExpandMacros(c.line, values), planted);
  }
}

TEST(MacroTypeTest, ArchiveTypeOrExtension) {
  EXPECT_EQ(sift::MacroType(archives::ArchiveKind::kZip, "EXE"), "PKZIP");  // a self-extracting ZIP
  EXPECT_EQ(sift::MacroType(archives::ArchiveKind::kArj, "ARJ"), "ARJ");
  EXPECT_EQ(sift::MacroType(archives::ArchiveKind::kLzh, "LZH"), "LHA");
  EXPECT_EQ(sift::MacroType(archives::ArchiveKind::kNone, "TXT"), ".TXT");
}

TEST(MacroCodesTest, NoCurrentCodeHoldsAnOldOne) {
  for (const sift::MacroCode& code : sift::kMacroCodes) {
    for (const sift::MacroCode& other : sift::kMacroCodes) {
      if (other.old_code.empty()) continue;  // a code without a short form
      SCOPED_TRACE(std::string(code.code) + " " + std::string(other.old_code));
      EXPECT_EQ(code.code.find(other.old_code), std::string_view::npos);
    }
  }
}

TEST(MacroCodesTest, SampleTemplatesUseOnlyKnownCodes) {
  // A misspelt code would reach the caller as it is written.
  int templates = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SIFT_SOURCE_DIR) / "board")) {
    if (entry.path().extension() != ".Msg") continue;
    ++templates;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string text = testing_support::ReadFile(entry.path());
    EXPECT_NE(text.find("@S"), std::string::npos);
    for (const std::string& line : dos::SplitTextLines(text)) {
      EXPECT_EQ(ExpandMacros(line, SampleValues()).find("@S"), std::string::npos) << line;
    }
  }
  EXPECT_GE(templates, 11);
}

}  // namespace
