// The BBS's files as values: PCBOARD.SYS, PCBOARD.DAT, the descriptions and the caller log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sift/boardfiles/caller_log.h"
#include "sift/boardfiles/description_files.h"
#include "sift/boardfiles/pcboard_dat.h"
#include "sift/boardfiles/pcboard_sys.h"
#include "sift/errors/run_abort.h"
#include "support/sift_board.h"

namespace {

int AbortNumber(const std::function<void()>& action) {
  try {
    action();
  } catch (const sift::RunAbort& abort) {
    return abort.error_number();
  }
  return -1;
}

TEST(PcboardSysTest, FieldsOfTheRecord) {
  const std::string record = boardfiles::PcboardSysRecord(sift_test::PcboardSys(
      {.alarm = "0 ", .graphics = 'N', .name = "ANN CALLER", .node = 200, .conference = 1234}));
  EXPECT_TRUE(boardfiles::AlarmOff(record));
  EXPECT_FALSE(boardfiles::GraphicsOn(record));
  EXPECT_EQ(boardfiles::FullName(record), "ANN CALLER               ");
  EXPECT_EQ(boardfiles::NodeNumber(record), 200);
  EXPECT_EQ(boardfiles::ConferenceNumber(record), 1234);

  std::string local = record;
  boardfiles::ApplyLocalMode(local);
  EXPECT_TRUE(boardfiles::GraphicsOn(local));
  EXPECT_EQ(boardfiles::FullName(local), "SYSOP LOCAL MODE         ");
}

TEST(PcboardSysTest, ShortFileReadsAsZeros) {
  const std::string full = sift_test::PcboardSys({.alarm = "-1", .node = 3, .conference = 7});
  for (std::size_t length : {0u, 10u, 100u, 128u, 143u, 144u, 200u}) {
    SCOPED_TRACE(length);
    const std::string record = boardfiles::PcboardSysRecord(full.substr(0, length));
    ASSERT_EQ(record.size(), 144u);
    EXPECT_EQ(boardfiles::ConferenceNumber(record), length >= 143 ? 7 : 0);  // the high byte is 0
    EXPECT_EQ(boardfiles::NodeNumber(record), length > 111 ? 3 : 0);
    EXPECT_FALSE(boardfiles::AlarmOff(record));  // a NUL is not "0": the bell stays on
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
    boardfiles::CallerPort port;
    int com;
  };
  const Case cases[] = {
      {"COM2", "3", "2F8", {0, 760, 3}, 2},
      {"COM1  ", "4", "3f8", {0, 1016, 4}, 1},  // right-trimmed; hex digits in either case
      {"COM2", "3", "XYZ", {0, 0, 3}, 0},       // an invalid address leaves port 0
      {"COM3", "5", "2F0", {0, 0x2F0, 5}, 0},   // a UART that is not one of COM1-COM4
      {"PORT1", "", "", {1, 1, 0}, 1},          // FOSSIL: the number from the 5th character
      {"PORT2", "", "", {1, 2, 0}, 2},
      // Nothing from the 5th character on: no FOSSIL port, not a run error.
      {"POR", "", "", {1, 0, 0}, 0},
      {"POR   ", "", "", {1, 0, 0}, 0},
      {"", "3", "2F8", {0, 0, 0}, 0},  // no serial output
      {"NONE", "3", "2F8", {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line52);
    const boardfiles::CallerPort port =
        boardfiles::CallerPortFromLines(DatLines(c.line52, c.line158, c.line159));
    EXPECT_EQ(port, c.port);
    EXPECT_EQ(boardfiles::ComNumberOfPort(port), c.com);
  }
}

TEST(PcboardDatTest, NodeSuffixAndShortFile) {
  EXPECT_EQ(boardfiles::NodeSuffix(DatLines("", "", ""), 12), "12");
  EXPECT_EQ(boardfiles::NodeSuffix(DatLines("", "", "", "0"), 12), "");
  EXPECT_EQ(boardfiles::NodeSuffix(DatLines("", "", "", "00"), 12), "12");  // exactly "0" only

  // Lines the file does not have: input past end of file.
  std::vector<std::string> short_file(40);
  EXPECT_EQ(AbortNumber([&] { boardfiles::CallerPortFromLines(short_file); }), 62);
  std::vector<std::string> no_port_lines(155);
  no_port_lines[51] = "COM1";
  EXPECT_EQ(AbortNumber([&] { boardfiles::CallerPortFromLines(no_port_lines); }), 62);
}

TEST(DescriptionTest, UpdescFirstLine) {
  const std::string padded = std::string(33, '.');
  EXPECT_EQ(boardfiles::UpdescDescription(padded + "Text"), "Text");
  EXPECT_EQ(boardfiles::UpdescDescription(padded), "");
  EXPECT_EQ(boardfiles::UpdescDescription("short"), "");
  EXPECT_EQ(boardfiles::UpdescDescription(padded + std::string(60, 'y')), std::string(45, 'y'));
}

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
    EXPECT_EQ(boardfiles::DoorNamEntryLines(c.file, c.name), c.entry);
  }

  Lines long_entry = {"D:\\UP\\FILE.ZIP"};
  for (int i = 0; i < 120; ++i) long_entry.push_back("| line");
  EXPECT_EQ(AbortNumber([&] { boardfiles::DoorNamEntryLines(long_entry, "FILE.ZIP"); }), 9);
}

TEST(CallerLogTest, RecordsOf64Bytes) {
  EXPECT_EQ(boardfiles::CallerLogRecord("short"), "short" + std::string(57, ' ') + "\r\n");
  EXPECT_EQ(boardfiles::CallerLogRecord(std::string(70, 'x')), std::string(62, 'x') + "\r\n");
}

}  // namespace
