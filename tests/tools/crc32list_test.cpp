/*
 * Checks the CRC-32 helpers. CrcHex prints upper-case hex with no leading zeros, and CrcListName
 * keeps what follows the last separator or colon. CRC32 reads a file relative to the current
 * directory and reports empty and unreadable files by status.
 */
#include "tools/crc32list.h"

#include <gtest/gtest.h>

#include <string>

#include "dosservices/crc32.h"
#include "dosservices/files.h"
#include "support/testenv.h"

namespace {

using testing_support::ScopedCwd;
using testing_support::TempDir;
using testing_support::WriteFile;
using tools::FileCrcStatus;

TEST(CrcHexTest, UpperCaseWithoutLeadingZeros) {
  struct Case {
    std::uint32_t crc;
    const char* text;
  };
  // 0xCBF43926 is the standard CRC-32 check value of "123456789", the same value the file test
  // expects. Zero still prints one digit.
  const Case cases[] = {
      {0xCBF43926u, "CBF43926"},
      {0x0ABC1234u, "ABC1234"},
      {0x0001132Fu, "1132F"},
      {0x0u, "0"},
      {0xFu, "F"},
      {0xFFFFFFFFu, "FFFFFFFF"},
      {0x10000000u, "10000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tools::CrcHex(c.crc), c.text);
  }
}

TEST(CrcListNameTest, NameAfterTheLastSeparatorOrColon) {
  struct Case {
    const char* word;
    const char* name;
  };
  const Case cases[] = {
      {"TEST.TXT", "TEST.TXT"},
      {"D:\\ADS\\BBSAD.TXT", "BBSAD.TXT"},
      {"D:BBSAD.TXT", "BBSAD.TXT"},
      {"\\BBSAD.TXT", "BBSAD.TXT"},
      // The host accepts "/" as a separator, so it ends the directory part as well.
      {"/SRV/ADS/BBSAD.TXT", "BBSAD.TXT"},
      {"D:\\ADS\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(tools::CrcListName(c.word), c.name);
  }
  // CrcListLine joins the hex value and the bare name with a comma, so 0x0CF2A3FC loses its
  // leading zero and becomes CF2A3FC.
  EXPECT_EQ(tools::CrcListLine(0x0CF2A3FCu, "D:\\ADS\\AD13"), "CF2A3FC,AD13");
}

TEST(Crc32FileTest, WholeFileAcrossManyBlocksMatchesFileCrc32) {
  TempDir dir;
  // CRC32 resolves names against the current directory, and the upper-case name still finds the
  // lower-case host file.
  ScopedCwd cwd(dir.path());
  WriteFile(dir / "check.txt", "123456789");
  const tools::FileCrcValue check = tools::CRC32("CHECK.TXT");
  ASSERT_EQ(check.status, FileCrcStatus::kOk);
  EXPECT_EQ(check.crc, 0xCBF43926u);

  // Over two blocks of the reader, and past the size that is read in two parts at once (its
  // halves not on a block boundary), with NUL, 0xFF and CP437 bytes in it.
  for (int size : {300 * 1024 + 17, (16 << 20) + 3 * 131072 + 5}) {
    SCOPED_TRACE(size);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size) + 4);
    // A deterministic byte pattern. The four bytes appended after it put NUL, 0xFF and two high
    // CP437 bytes at the very end of the file.
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((i * 131) ^ (i >> 9)));
    bytes += std::string("\0\xFF\xB0\xDB", 4);
    WriteFile(dir / "big.bin", bytes);
    const tools::FileCrcValue big = tools::CRC32("BIG.BIN");
    ASSERT_EQ(big.status, FileCrcStatus::kOk);
    // The block reader's result must equal Crc32Reference computed over the same bytes in one
    // call.
    EXPECT_EQ(big.crc, dos::Crc32Reference(0, bytes.data(), bytes.size()));
  }
}

TEST(Crc32FileTest, EmptyMissingOrDirectoryGivesNoValue) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  WriteFile(dir / "EMPTY.TXT", "");
  std::filesystem::create_directory(dir / "SUB");
  EXPECT_EQ(tools::CRC32("EMPTY.TXT").status, FileCrcStatus::kEmpty);
  EXPECT_EQ(tools::CRC32("MISSING.TXT").status, FileCrcStatus::kUnreadable);
  // A directory counts as unreadable, not as empty.
  EXPECT_EQ(tools::CRC32("SUB").status, FileCrcStatus::kUnreadable);
}

}  // namespace
