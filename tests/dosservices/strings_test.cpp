/*
 * Table tests for the DOS string helpers: file-spec splitting, delimited fields, reverse search,
 * replacing, number parsing, centering, trimming and ASCII case. Each row runs under SCOPED_TRACE,
 * so a failure names its input. Positions in these helpers count from 1: RINSTR finds the last
 * backslash of D:\PCB\X at 7. A result of 0 or -1 marks a text that was not found or a position
 * out of range.
 */
#include <gtest/gtest.h>

#include "dosservices/extract.h"
#include "dosservices/parsdlim.h"
#include "dosservices/parsefsp.h"
#include "dosservices/path_text.h"
#include "dosservices/replacst.h"
#include "dosservices/rinstr.h"
#include "dosservices/strlib.h"

namespace dos {
namespace {

TEST(ParseFileSpec, SplitsDriveDirectoryAndName) {
  // PARSEFSP keeps its DOS rules ("\" only, parts cut to size); the host layer's SplitPathText
  // takes both separators and cuts nothing (its drive is PARSEFSP's letter and ":").
  struct Case {
    std::string spec, drive, directory, name;
    std::string host_directory, host_name;
  };
  // PARSEFSP drops the directory's last backslash except for a bare root (\PCB\UP against the
  // host's \PCB\UP\). It also cuts the name to 12 characters: "/PCB/FILE.ZIP" has 13, so it loses
  // its final P.
  const Case cases[] = {
      {"FILE.ZIP", "", "", "FILE.ZIP", "", "FILE.ZIP"},
      {"D:FILE.ZIP", "D", "", "FILE.ZIP", "", "FILE.ZIP"},
      {"D:\\FILE.ZIP", "D", "\\", "FILE.ZIP", "\\", "FILE.ZIP"},
      {"D:\\PCB\\UP\\FILE.ZIP", "D", "\\PCB\\UP", "FILE.ZIP", "\\PCB\\UP\\", "FILE.ZIP"},
      {"\\PCB\\", "", "\\PCB", "", "\\PCB\\", ""},
      {"D:\\", "D", "\\", "", "\\", ""},
      {"", "", "", "", "", ""},
      // The name buffer holds 12 characters.
      {"C:\\X\\VERYLONGNAME.ZIP", "C", "\\X", "VERYLONGNAME", "\\X\\", "VERYLONGNAME.ZIP"},
      // Only the backslash separates: a slash stays inside the name.
      {"C:/PCB/FILE.ZIP", "C", "", "/PCB/FILE.ZI", "/PCB/", "FILE.ZIP"},
      {"UP\\A/B.GIF", "", "UP", "A/B.GIF", "UP\\A/", "B.GIF"},
      {std::string("\x81\\N\0\xff", 5), "", "\x81", std::string("N\0\xff", 3), "\x81\\",
       std::string("N\0\xff", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.spec));
    const FileSpecParts parts = PARSEFSP(c.spec);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
    const PathText host = SplitPathText(c.spec);
    // The host drive is PARSEFSP's letter with a colon added; a spec with no letter keeps an empty
    // drive.
    EXPECT_EQ(host.drive, c.drive.empty() ? "" : c.drive + ":");
    EXPECT_EQ(host.directory, c.host_directory);
    EXPECT_EQ(host.name, c.host_name);
  }
}

TEST(ParseFileSpec, CutsTheDirectoryAt64Characters) {
  const std::string directory = "\\" + std::string(70, 'A');
  // The directory is a backslash and 70 letters, 71 characters in all, of which the first 64 are
  // kept.
  EXPECT_EQ(PARSEFSP("C:" + directory + "\\X.ZIP").directory, directory.substr(0, 64));
}

TEST(ParseDelimited, SplitsWithoutMergingDelimiters) {
  struct Case {
    std::string text, delimiter;
    int trim;
    std::vector<std::string> fields;
  };
  // A trim of 0 keeps blanks, 1 trims the front and 3 trims both ends. Adjacent delimiters make
  // empty fields rather than merging, while an empty delimiter or the two-character ";;" gives no
  // fields at all.
  const Case cases[] = {
      {"", ";", 3, {}},
      {"A;B", ";;", 3, {}},
      {"A;B", "", 3, {}},
      {"ABC", ";", 3, {"ABC"}},
      {" ZIP ; LZH ", ";", 3, {"ZIP", "LZH"}},
      {" ZIP ; LZH ", ";", 0, {" ZIP ", " LZH "}},
      {" ZIP ; LZH ", ";", 1, {"ZIP ", "LZH "}},
      {"A;;", ";", 3, {"A", "", ""}},
      {"A;;B", ";", 0, {"A", "", "B"}},
      {"SIFT  X", " ", 0, {"SIFT", "", "X"}},
      // Tabs and control characters count as blanks for the trim.
      {"\tA\x01;B", ";", 3, {"A", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.delimiter);
    EXPECT_EQ(PARSDLIM(c.text, c.delimiter, c.trim), c.fields);
  }
}

TEST(ExtractField, FindsStartAndLength) {
  struct Case {
    std::string text, delimiter;
    int field, start, length;
  };
  // Fields count from 1 and start is a 1-based position: in "AB::CD::E" field 2 begins at 5 and is
  // 2 long. Field 0 or an empty delimiter gives length -1; field 3 of "A;B" gives length 0.
  const Case cases[] = {
      {"A;B", ";", 1, 1, 1},        {"A;B", ";", 2, 3, 1}, {"A;B", ";", 3, 3, 0},
      {"A;B", ";", 0, 1, -1},       {"A;B", "", 1, 1, -1}, {"AB::CD::E", "::", 2, 5, 2},
      {"AB::CD::E", "::", 3, 9, 1}, {"A;", ";", 2, 3, 0},  {"", ";", 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " field " + std::to_string(c.field));
    const FieldSpan span = EXTRACT(c.text, c.delimiter, c.field);
    EXPECT_EQ(span.start, c.start);
    EXPECT_EQ(span.length, c.length);
  }
}

TEST(ReverseSearch, FindsTheLastOccurrence) {
  EXPECT_EQ(RINSTR("D:\\PCB\\X", "\\"), 7);
  EXPECT_EQ(RINSTR("ABC", "\\"), 0);
  EXPECT_EQ(RINSTR("ABAB", "AB"), 3);
  EXPECT_EQ(RINSTR("\\", "\\"), 1);
}

TEST(ReplaceText, ReplacesEveryOccurrenceOnce) {
  struct Case {
    std::string text, search, replacement, expected;
    bool replaced, error;
  };
  // Replacement text is not searched again, so turning "A" into "AA" doubles "AAA" to six letters
  // instead of looping. An empty search is an error, and replacing a text by itself reports
  // nothing replaced.
  const Case cases[] = {
      {"AAA", "A", "AA", "AAAAAA", true, false},
      {"@SNAME@ and @SNAME@", "@SNAME@", "JOHN", "JOHN and JOHN", true, false},
      {"abc", "", "X", "abc", false, true},
      {"abc", "b", "b", "abc", false, false},
      {"abc", "x", "y", "abc", false, false},
      {"abc", "B", "y", "abc", false, false},  // case matters
      {"aXbXc", "X", "", "abc", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " : " + c.search + " -> " + c.replacement);
    std::string text = c.text;
    const ReplaceResult result = REPLACST(text, c.search, c.replacement);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(result.replaced, c.replaced);
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(ParseNumberTest, ReadsNumbersInABase) {
  struct Case {
    std::string text;
    int base;
    int value;
    bool error;
  };
  // 77 is the fallback that comes back with every error. Results are 16-bit: "-32768" fits,
  // "-32769" and "65536" do not, and "FFFF" reads as -1. Bases 1 and 36 are refused while base 35
  // reads "Y" as 34. A trailing blank is an error, and an empty text is 0.
  const Case cases[] = {
      {"3F8", 16, 1016, false},
      {"3f8", 16, 1016, false},
      {"3G8", 16, 77, true},
      {"10", 36, 77, true},
      {"10", 1, 77, true},
      {"", 16, 0, false},
      {"-", 10, 77, true},
      {"-12", 10, -12, false},
      {"-32768", 10, -32768, false},
      {"-32769", 10, 77, true},
      {"65536", 10, 77, true},
      {"FFFF", 16, -1, false},
      {"101", 2, 5, false},
      {"Y", 35, 34, false},
      {"2F8 ", 16, 77, true},
      // Only the first 32 characters count: the junk after them is never read.
      {std::string(32, '0') + "Z", 10, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " base " + std::to_string(c.base));
    const NumberResult result = ParseNumber(c.text, c.base, 77);
    EXPECT_EQ(result.value, c.value);
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(CenterTextTest, PadsToTheWidth) {
  // The odd blank of the pad goes to the right: "ABC" in 8 gets 2 blanks before and 3 after, and
  // 43 letters in 52 get 4 and 5. A longer text is cut to the width; widths 0 and 257 give an
  // empty text.
  EXPECT_EQ(CenterText("ABC", 8), "  ABC   ");
  EXPECT_EQ(CenterText("ABCD", 8), "  ABCD  ");
  const std::string sixty(60, 'X');
  EXPECT_EQ(CenterText(sixty, 52), sixty.substr(0, 52));
  EXPECT_EQ(CenterText(std::string(43, 'N'), 52), "    " + std::string(43, 'N') + "     ");
  EXPECT_EQ(CenterText("A", 0), "");
  EXPECT_EQ(CenterText("A", 257), "");
  EXPECT_EQ(CenterText("", 3), "   ");
}

TEST(LowLevelStrings, TrimRemoveCodeReverseUpper) {
  // The mode is 1 for the front, 2 for the end and 3 for both; tabs, control bytes and NUL all
  // count as blanks.
  EXPECT_EQ(TrimBlanks("\t A B \x01", 3), "A B");
  EXPECT_EQ(TrimBlanks("  A  ", 1), "A  ");
  EXPECT_EQ(TrimBlanks("  A  ", 2), "  A");
  EXPECT_EQ(TrimBlanks(" \t\n", 3), "");
  EXPECT_EQ(TrimBlanks(std::string("\0A", 2), 1), "A");
  EXPECT_EQ(RemoveChars("A;B;;C", ";"), "ABC");
  EXPECT_EQ(RemoveChars("HELLO", "LO"), "HE");
  // The byte reads as unsigned, so 0xFF gives 255; a position past the end gives -1.
  EXPECT_EQ(CharCodeAt("A\xFF", 2), 255);
  EXPECT_EQ(CharCodeAt("A", 2), -1);
  EXPECT_EQ(ReverseText("ABC"), "CBA");
  EXPECT_EQ(UpperCase("file_id.diz \x81"), "FILE_ID.DIZ \x81");
}

TEST(StringLibrary, AsciiCaseOnly) {
  // Only A-Z and a-z change: CP437 letters (0x81 u-umlaut, 0x9A U-umlaut) and "@[`{" stay.
  EXPECT_EQ(UpperCase("az@[`{\x81\x9a"), "AZ@[`{\x81\x9a");
  EXPECT_EQ(LowerCase("AZ@[`{\x81\x9a"), "az@[`{\x81\x9a");
  struct Case {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"PCBFail.Txt", "PCBFAIL.TXT", true},
      {"", "", true},
      {"A", "AB", false},
      {"\x81", "\x9a", false},  // not the same letter to DOS
      {"@", "`", false},        // 0x40 and 0x60 differ by the case bit but are no letters
      {std::string("A\0B", 3), std::string("a\0b", 3), true},
  };
  // Embedded NUL bytes are compared like any other byte, not taken as the end of the text.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " " + testing::PrintToString(c.b));
    EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal);
  }
}

}  // namespace
}  // namespace dos
