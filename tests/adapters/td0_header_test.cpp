/*
 * Checks the TD0 image header check in three steps. First, Td0Crc16 is tested against a check
 * value and a fixed header. Second, Td0HeaderValid is run over a table of headers that Header()
 * builds, so each stored CRC comes from the code under test. Third, the dos-tdcheck adapter is run
 * on a DOS drive mapped to a temporary folder. It exits 0 while every matched image is valid, and
 * 1 at a bad one, whose name it prints.
 */
#include "adapters/td0_header.h"

#include <gtest/gtest.h>

#include <string>

#include "adapter_fixture.h"
#include "support/testenv.h"

namespace {

using adapter_test::RunAdapter;
using testing_support::TempDir;
using testing_support::WriteFile;

// A header with the given signature and its CRC appended (bytes 10-11, low byte first).
std::string Header(std::string signature) {
  std::string header = signature + std::string("\x00\x00\x15\x00\x02\x00\x01\x02", 8);
  const std::uint16_t crc = adapters::Td0Crc16(header);
  header.push_back(static_cast<char>(crc & 0xFF));
  header.push_back(static_cast<char>(crc >> 8));
  return header;
}

TEST(Td0Header, CrcMatchesTheCatalogueCheckValue) {
  // The CRC-16 with polynomial 0xA097, initial 0, not reflected: check value 0x0FB3.
  EXPECT_EQ(adapters::Td0Crc16("123456789"), 0x0FB3);
  // Since this pins the CRC at 0x6A6B, Header("TD") ends in 0x6B then 0x6A.
  EXPECT_EQ(adapters::Td0Crc16(std::string("TD\x00\x00\x15\x00\x02\x00\x01\x02", 10)), 0x6A6B);
}

TEST(Td0Header, Cases) {
  std::string swapped = Header("TD");
  // The swap keeps the CRC's value but stores it high byte first, which for "TD" gives 0x6A, 0x6B.
  std::swap(swapped[10], swapped[11]);
  std::string changed = Header("TD");
  // Byte 5 is flipped after Header() took the CRC, so bytes 10-11 no longer fit the first ten.
  changed[5] ^= 1;
  struct Case {
    const char* why;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"normal", Header("TD"), true},
      {"advanced compression", Header("td"), true},
      {"followed by image data", Header("TD") + "track data", true},
      {"mixed-case signature", Header("Td"), false},
      {"other signature", Header("XX"), false},
      {"CRC stored high byte first", swapped, false},
      {"byte changed after the CRC was made", changed, false},
      {"11 bytes", Header("TD").substr(0, 11), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(adapters::Td0HeaderValid(c.bytes), c.valid);
  }
}

TEST(DosTdcheck, StopsAtTheFirstBadImageAndPassesWhenNoneMatches) {
  TempDir tmp;
  // Maps drive C: to the temporary folder, so C:\WORK\*.TD0 is looked up inside it.
  testing_support::ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  std::filesystem::create_directory(tmp / "WORK");
  // An empty WORK folder matches nothing, and the run still exits 0.
  EXPECT_EQ(RunAdapter(tmp.path(), "dos-tdcheck", {"C:\\WORK\\*.TD0"}).code, 0);

  WriteFile(tmp / "WORK" / "a.td0", Header("TD") + "data");
  WriteFile(tmp / "WORK" / "B.TD0", Header("td"));
  WriteFile(tmp / "WORK" / "notes.txt", "not an image");
  // Both images are valid (trailing data after the header is allowed), and notes.txt lies outside
  // the pattern, so the exit code stays 0.
  EXPECT_EQ(RunAdapter(tmp.path(), "dos-tdcheck", {"C:\\WORK\\*.TD0"}).code, 0);

  WriteFile(tmp / "WORK" / "c.TD0", "TD");  // shorter than a header
  auto run = RunAdapter(tmp.path(), "dos-tdcheck", {"C:\\WORK\\*.TD0"});
  // c.TD0 holds only the two signature bytes, fewer than the 12 of a header, so the run fails and
  // names it.
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.output.find("c.TD0"), std::string::npos) << run.output;
}

}  // namespace
