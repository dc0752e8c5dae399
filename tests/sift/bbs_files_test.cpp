// The BBS's files as sift reads them: PCBOARD.SYS, PCBOARD.DAT, the descriptions, the caller
// log and SERROR.DAT.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sift/caller_log.h"
#include "sift/description.h"
#include "sift/pcboard_dat.h"
#include "sift/pcboard_sys.h"
#include "sift/run_abort.h"
#include "sift/step_descriptions.h"
#include "sift/upload_run.h"
#include "sift_board.h"
#include "support/testenv.h"

namespace {

// Returns the error number of a RunAbort thrown by the action, or -1 if the action returns
// normally.
int AbortNumber(const std::function<void()>& action) {
  try {
    action();
  } catch (const sift::RunAbort& abort) {
    return abort.error_number();
  }
  return -1;
}

TEST(PcboardSysTest, FieldsOfTheRecord) {
  const std::string record = sift::PcboardSysRecord(sift_test::PcboardSys(
      {.alarm = "0 ", .graphics = 'N', .name = "ANN CALLER", .node = 200, .conference = 1234}));
  EXPECT_TRUE(sift::AlarmOff(record));
  EXPECT_FALSE(sift::GraphicsOn(record));
  // The name field comes back padded with blanks to its full width rather than trimmed.
  EXPECT_EQ(sift::FullName(record), "ANN CALLER               ");
  EXPECT_EQ(sift::NodeNumber(record), 200);
  EXPECT_EQ(sift::ConferenceNumber(record), 1234);

  // ApplyLocalMode edits a copy of the record: graphics are turned on and the name is replaced by
  // "SYSOP LOCAL MODE", padded the same way.
  std::string local = record;
  sift::ApplyLocalMode(local);
  EXPECT_TRUE(sift::GraphicsOn(local));
  EXPECT_EQ(sift::FullName(local), "SYSOP LOCAL MODE         ");
}

// Any file prefix, short or long, becomes a 144-byte record. The node is only read when byte 111
// is present, and the conference only when byte 142 is present; missing bytes read as zero.
TEST(PcboardSysTest, ShortFileReadsAsZeros) {
  const std::string full = sift_test::PcboardSys({.alarm = "-1", .node = 3, .conference = 7});
  for (std::size_t length : {0u, 10u, 100u, 128u, 143u, 144u, 200u}) {
    SCOPED_TRACE(length);
    const std::string record = sift::PcboardSysRecord(full.substr(0, length));
    ASSERT_EQ(record.size(), 144u);
    EXPECT_EQ(sift::ConferenceNumber(record), length >= 143 ? 7 : 0);  // the high byte is 0
    EXPECT_EQ(sift::NodeNumber(record), length > 111 ? 3 : 0);
    // Neither "-1" nor zero bytes count as "0", so the alarm reads as on for every length.
    EXPECT_FALSE(sift::AlarmOff(record));  // a NUL is not "0": the bell stays on
  }
}

// The conference is written into three characters with zeros on the left. Numbers whose text is
// longer than three characters (1234, -100) fall back to 000, and -5 becomes "0-5".
TEST(PcboardSysTest, ConferenceToConfigurationFile) {
  const std::pair<int, std::string> cases[] = {
      {0, "SIFT000.CFG"},    {7, "SIFT007.CFG"},  {12, "SIFT012.CFG"},  {123, "SIFT123.CFG"},
      {1234, "SIFT000.CFG"}, {-5, "SIFT0-5.CFG"}, {-100, "SIFT000.CFG"}};
  for (const auto& [conference, name] : cases) {
    SCOPED_TRACE(conference);
    EXPECT_EQ(sift::ConfigFileName(conference), name);
  }
}

std::vector<std::string> DatLines(const std::string& line52, const std::string& line158,
                                  const std::string& line159, const std::string& line90 = "4") {
  std::vector<std::string> lines(179);
  lines[51] = line52;
  lines[157] = line158;
  lines[158] = line159;
  lines[89] = line90;
  return lines;
}

TEST(PcboardDatTest, PortLines) {
  struct Case {
    std::string line52, line158, line159;
    sift::CallerPort port;
    int com;
  };
  const Case cases[] = {
      {"COM2", "3", "2F8", {0, 760, 3}, 2},
      {"COM1  ", "4", "3f8", {0, 1016, 4}, 1},  // right-trimmed; hex digits in either case
      {"COM2", "3", "XYZ", {0, 0, 3}, 0},       // an invalid address leaves port 0
      {"COM3", "5", "2F0", {0, 0x2F0, 5}, 0},   // a UART that is not one of COM1-COM4
      {"PORT1", "", "", {1, 1, 0}, 1},          // FOSSIL: the number from the 5th character
      {"PORT2", "", "", {1, 2, 0}, 2},
      {"", "3", "2F8", {0, 0, 0}, 0},  // no serial output
      {"NONE", "3", "2F8", {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line52);
    const sift::CallerPort port =
        sift::CallerPortFromLines(DatLines(c.line52, c.line158, c.line159));
    EXPECT_EQ(port, c.port);
    EXPECT_EQ(sift::ComNumberOfPort(port), c.com);
  }
}

TEST(PcboardDatTest, NodeSuffixAndShortFile) {
  EXPECT_EQ(sift::NodeSuffix(DatLines("", "", ""), 12), "12");
  EXPECT_EQ(sift::NodeSuffix(DatLines("", "", "", "0"), 12), "");
  EXPECT_EQ(sift::NodeSuffix(DatLines("", "", "", "00"), 12), "12");  // exactly "0" only

  // Lines the file does not have: input past end of file.
  std::vector<std::string> short_file(40);
  EXPECT_EQ(AbortNumber([&] { sift::CallerPortFromLines(short_file); }), 62);
  std::vector<std::string> no_port_lines(155);
  no_port_lines[51] = "COM1";
  EXPECT_EQ(AbortNumber([&] { sift::CallerPortFromLines(no_port_lines); }), 62);
}

// The description starts at character 34, after the 33-character fixed part, and is cut to 45
// characters: 33 + 60 characters give 45. A line of 33 characters or fewer gives an empty
// description.
TEST(DescriptionTest, UpdescFirstLine) {
  const std::string padded = std::string(33, '.');
  EXPECT_EQ(sift::UpdescDescription(padded + "Text"), "Text");
  EXPECT_EQ(sift::UpdescDescription(padded), "");
  EXPECT_EQ(sift::UpdescDescription("short"), "");
  EXPECT_EQ(sift::UpdescDescription(padded + std::string(60, 'y')), std::string(45, 'y'));
}

// The entry line must end in the name as a whole path part: AFILE.ZIP does not match. After it,
// lines are taken until the first one that does not start with "|", and that line is taken too. An
// entry line with nothing after it gives an empty list, which differs from nullopt (no entry).
TEST(DescriptionTest, DoorNamEntries) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string name;
    Lines file;
    std::optional<Lines> entry;
  };
  const Case cases[] = {
      {"FILE.ZIP",
       {"D:\\UP\\FILE.ZIP", "| first", "| second", "", "D:\\UP\\NEXT.ZIP", "| other", ""},
       Lines{"| first", "| second", ""}},
      // A line that merely holds the name is not the entry.
      {"FILE.ZIP",
       {"D:\\UP\\AFILE.ZIP", "| not it", "", "D:\\UP\\FILE.ZIP", "| it", ""},
       Lines{"| it", ""}},
      // The line after the entry line is always taken.
      {"FILE.ZIP", {"D:\\UP\\FILE.ZIP", "no bar", "| bar"}, Lines{"no bar"}},
      // The entry line is the last line: nothing follows.
      {"FILE.ZIP", {"D:\\UP\\FILE.ZIP"}, Lines{}},
      {"FILE.ZIP", {"D:\\UP\\OTHER.ZIP", "| other", ""}, std::nullopt},
      {"FILE.ZIP", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.empty() ? "(empty)" : c.file.front());
    EXPECT_EQ(sift::DoorNamEntryLines(c.file, c.name), c.entry);
  }

  Lines long_entry = {"D:\\UP\\FILE.ZIP"};
  for (int i = 0; i < 120; ++i) long_entry.push_back("| line");
  // An entry with more description lines than the reader accepts aborts with error 9 instead of
  // returning a cut-off list.
  EXPECT_EQ(AbortNumber([&] { sift::DoorNamEntryLines(long_entry, "FILE.ZIP"); }), 9);
}

// Records are "code,description". Blank lines are skipped, blanks around each field are trimmed,
// and a quoted field keeps its comma while any text after the closing quote is dropped. A step
// with no record returns the last record.
TEST(StepDescriptionsTest, LookUp) {
  const std::string file =
      "100,Installing the error trap\r\n"
      "\r\n"
      "  520 , \"Looking up a key, by name\" ignored\r\n"
      "1500,Checking ages   \r\n"
      "3340,Last record\r\n";
  struct Case {
    int step;
    double code;
    std::string description;
  };
  const Case cases[] = {
      {100, 100, "Installing the error trap"},
      {520, 520, "Looking up a key, by name"},
      {1500, 1500, "Checking ages"},
      {9999, 3340, "Last record"},  // no match: the last record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const sift::StepDescription found = sift::LookUpStepDescription(file, c.step);
    EXPECT_EQ(found.code, c.code);
    EXPECT_EQ(found.description, c.description);
  }
  // A line with one field takes its description from the next line.
  const auto shifted = sift::LookUpStepDescription("100\r\nalone\r\n200,two\r\n", 100);
  EXPECT_EQ(shifted.description, "alone");
  EXPECT_EQ(sift::LookUpStepDescription("", 100).description, "");
  // The code field still reads as 7 even with raw NUL and 0xFF bytes after the digit. The
  // description keeps its ESC and NUL bytes unchanged, 6 bytes in all.
  const auto binary = sift::LookUpStepDescription(std::string("7\x00\xFF,\x1B[2J\x00"
                                                              "x",
                                                              10),
                                                  7);
  EXPECT_EQ(binary.code, 7);
  EXPECT_EQ(binary.description, std::string("\x1B[2J\x00"
                                            "x",
                                            6));
  EXPECT_EQ(sift::CodeText(520), "520");
  EXPECT_EQ(sift::CodeText(0), "0");
}

TEST(CallerLogTest, RecordsOf64Bytes) {
  // A record is 62 characters plus CRLF: text is padded with blanks or cut to 62.
  EXPECT_EQ(sift::CallerLogRecord("short"), "short" + std::string(57, ' ') + "\r\n");
  EXPECT_EQ(sift::CallerLogRecord(std::string(70, 'x')), std::string(62, 'x') + "\r\n");

  // The temporary directory becomes the current directory, so the relative path "CALLER1" resolves
  // inside it.
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  // A log of 100 bytes: the partial second record is overwritten at bytes 64-127.
  const std::string old(100, 'o');
  testing_support::WriteFile(dir / "CALLER1", old);
  sift::UploadRun run([](std::string_view) {});
  run.caller_log_path = "CALLER1";
  sift::AppendCallerLog(run, "      Sifter > Internal error 53");
  const std::string log = testing_support::ReadFile(dir / "CALLER1");
  ASSERT_EQ(log.size(), 128u);
  EXPECT_EQ(log.substr(0, 64), old.substr(0, 64));
  EXPECT_EQ(log.substr(64), sift::CallerLogRecord("      Sifter > Internal error 53"));

  run.local_mode = true;  // nothing in local mode
  sift::AppendCallerLog(run, "local");
  EXPECT_EQ(testing_support::ReadFile(dir / "CALLER1").size(), 128u);
}

}  // namespace
