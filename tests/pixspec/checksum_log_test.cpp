// CRC-32 texts, the log record's columns, the duplicate search and the log appends.
#include <gtest/gtest.h>

#include "dosservices/crc32.h"
#include "pixspec/checksum.h"
#include "pixspec/upload_log.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(Checksum, CrcUpdateIsTheRawRegister) {
  EXPECT_EQ(pixspec::CrcUpdate("abc", 0xFFFFFFFFu) ^ 0xFFFFFFFFu, 0x352441C2u);
  EXPECT_EQ(pixspec::CrcUpdate("", 0x12345678u), 0x12345678u);
  // In two parts as in one.
  EXPECT_EQ(pixspec::CrcUpdate("c", pixspec::CrcUpdate("ab", 0xFFFFFFFFu)),
            pixspec::CrcUpdate("abc", 0xFFFFFFFFu));
  const std::string bytes("\x00\xFF\x7F\x80", 4);
  EXPECT_EQ(pixspec::CrcUpdate(bytes, 0xFFFFFFFFu) ^ 0xFFFFFFFFu,
            dos::Crc32Reference(0, bytes.data(), bytes.size()));
  EXPECT_EQ(pixspec::ChecksumText(0xABu), "000000AB");
  EXPECT_EQ(pixspec::ChecksumText(0x352441C2u), "352441C2");
}

TEST(Checksum, FilesAndBranding) {
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  TempDir dir;
  ScopedCwd cwd(dir.path());
  WriteFile(dir / "ABC.GIF", "abc");
  WriteFile(dir / "EMPTY.GIF", "");
  fs::create_directories(dir / "DIR.GIF");
  EXPECT_EQ(pixspec::FileCrcText("ABC.GIF"), "352441C2");
  EXPECT_EQ(pixspec::FileCrcText("EMPTY.GIF"), "00000000");
  EXPECT_EQ(pixspec::FileCrcText("MISSING.GIF"), "FFFFFFFF");
  EXPECT_EQ(pixspec::FileCrcText("DIR.GIF"), "FFFFFFFF");

  pixspec::GifFacts facts;
  EXPECT_EQ(pixspec::RunChecksumText(facts, "ABC.GIF"), "352441C2");
  facts.branded = true;
  facts.brandText = "0A1B2C3D and more";
  EXPECT_EQ(pixspec::RunChecksumText(facts, "ABC.GIF"), "0A1B2C3D");
  facts.brandText = "0A1";
  EXPECT_EQ(pixspec::RunChecksumText(facts, "ABC.GIF"), "0A1");
  // The walk's own CRC counts only while the file is exactly the image.
  pixspec::GifFacts walked;
  walked.imageSize = 3;
  walked.imageCrc = 0x11111111u;
  EXPECT_EQ(pixspec::RunChecksumText(walked, "ABC.GIF"), "11111111");
  walked.imageSize = 2;
  EXPECT_EQ(pixspec::RunChecksumText(walked, "ABC.GIF"), "352441C2");
}

TEST(UploadLog, RecordColumns) {
  pixspec::LogRecordFields fields;
  fields.shortName = "SUNSET.GIF   ";
  fields.fileSize = "  1234";
  fields.date = "01-22-92";
  fields.resolution = "640x480x256";
  fields.checksum = "1A2B3C4D";
  const std::string ok = pixspec::LogRecord(fields);
  EXPECT_EQ(ok, "SUNSET.GIF     1234 01-22-92 [640x480x256]      0 OK     1A2B3C4D");
  EXPECT_EQ(ok.substr(29, 16), "[640x480x256]   ");
  EXPECT_EQ(ok.substr(57), "1A2B3C4D");

  fields.extraBytes = 100;
  fields.gifLite = true;
  fields.branded = true;
  fields.duplicate = true;
  EXPECT_EQ(pixspec::LogRecord(fields),
            "SUNSET.GIF     1234 01-22-92 [640x480x256]    100 OK GB  1A2B3C4D Dupe");

  pixspec::LogRecordFields bad;
  bad.shortName = "BAD.GIF      ";
  bad.fileSize = "    20";
  bad.date = "12-31-99";
  bad.result = -1;
  EXPECT_EQ(pixspec::LogRecord(bad), "BAD.GIF          20 12-31-99 []                 0 IV     ");
  bad.result = -2;
  bad.resolution = "%40000x%65535x256";  // cut to the column's 16 characters
  bad.extraBytes = 123456;
  EXPECT_EQ(pixspec::LogRecord(bad),
            "BAD.GIF          20 12-31-99 [%40000x%65535x2%123456 IM     ");
}

TEST(UploadLog, DateText) {
  EXPECT_EQ(pixspec::DateText({1992, 1, 22, 0, 0, 0}), "01-22-92");
  EXPECT_EQ(pixspec::DateText({2026, 12, 6, 0, 0, 0}), "12-06-26");
  EXPECT_EQ(pixspec::DateText({2000, 3, 1, 0, 0, 0}), "03-01-00");
}

TEST(UploadLog, HeaderOnceAndDuplicateSearch) {
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  TempDir dir;
  ScopedCwd cwd(dir.path());
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", "1A2B3C4D"), std::nullopt);
  ASSERT_EQ(pixspec::AppendLogRecord("GIFLOG", "FIRST.GIF    rest 1A2B3C4D"), 0);
  ASSERT_EQ(pixspec::AppendLogRecord("GIFLOG", "SECOND.GIF   rest 0000AAAA"), 0);
  EXPECT_EQ(ReadFile(dir / "GIFLOG"), std::string(pixspec::kLogHeader) +
                                          "\r\nFIRST.GIF    rest 1A2B3C4D\r\n"
                                          "SECOND.GIF   rest 0000AAAA\r\n");
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", "0000AAAA"), "SECOND.GIF  ");
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", "1A2B3C4D"), "FIRST.GIF   ");
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", "1a2b3c4d"), std::nullopt);
  // An empty checksum (a branding comment without one) is no duplicate of anything.
  EXPECT_EQ(pixspec::FindDuplicate("GIFLOG", ""), std::nullopt);

  // A log that already has lines gets no second header, even if it lacks one.
  WriteFile(dir / "OLD.LOG", "X.GIF\r\n");
  ASSERT_EQ(pixspec::AppendLogRecord("OLD.LOG", "Y.GIF"), 0);
  EXPECT_EQ(ReadFile(dir / "OLD.LOG"), "X.GIF\r\nY.GIF\r\n");
}

}  // namespace
